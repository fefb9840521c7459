// An SVG file's own title and description: cairo draws text as glyph
// outlines, so the picture's words are written once more as SVG's <title>
// and <desc>, which screen readers read and a search finds. The filter
// passes cairo's bytes on and adds the two elements just after the opening
// <svg ...> tag.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

namespace tarnek::planner {

class SvgDescription {
public:
    SvgDescription(std::string_view title, std::string_view description, cairo_write_func_t next,
                   void* next_closure);

    // A cairo write function; its closure is the SvgDescription.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);

    // Passes on what is still held (a file without an <svg> tag as it came).
    cairo_status_t finish();

private:
    cairo_status_t pass(std::string_view bytes);

    std::string elements_;
    cairo_write_func_t next_;
    void* next_closure_;
    std::string head_;  // the bytes before the end of the <svg> tag, held
    bool added_ = false;
};

// The text with &, <, > and " written as XML's entities.
std::string xml_text(std::string_view text);

}  // namespace tarnek::planner
