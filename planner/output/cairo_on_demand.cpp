/*
 * Opens the cairo library at run time and defines functions with cairo's own names that forward to
 * it. The first use of cairo_handle opens the library and keeps the result; cairo_missing reports
 * from it whether the library is there. Each forwarding function looks up its target through
 * cairo_function once, stores the pointer in a local static and calls through it from then on. The
 * cairo headers must come in here: they give these definitions C linkage and the exact types.
 * Callers need to ask cairo_missing first, because a forwarding function ends the process when its
 * target cannot be found.
 */
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>

#include "planner/output/cairo_library.h"
#include "platform/process.h"
#include "platform/shared_library.h"

namespace {

// The runtime library of Debian's libcairo2, the one the headers describe.
constexpr const char* cairo_file = "libcairo.so.2";

// A local static is initialised once even with several threads. A failed open is remembered as
// null too, so it is not tried again in this run, and an opened library is never closed here,
// which keeps the function pointers valid.
void* cairo_handle() {
    static void* const library = tarnek::platform::open_shared_library(cairo_file);
    return library;
}

// The function `name` of the opened library, of the type cairo's header gives
// it. A cairo too old to have it ends the program with a message.
template <typename Function>
Function cairo_function(const char* name) {
    void* const address =
        cairo_handle() ? tarnek::platform::shared_library_function(cairo_handle(), name) : nullptr;
    // Returning null would let the caller jump to address 0, so the process ends here instead.
    if (address == nullptr) {
        std::fprintf(stderr, "tarnek-plan: %s has no %s\n", cairo_file, name);
        tarnek::platform::end_process(1);
    }
    // Nothing checks this cast at run time; the type is right only if `name` matches the function
    // that Function was taken from.
    return reinterpret_cast<Function>(address);
}

}  // namespace

namespace tarnek::planner {

// Asking opens the library. The forwarding functions depend on the same handle, so an empty result
// means that it is open, not that it has every function.
std::optional<std::string> cairo_missing() {
    if (cairo_handle() != nullptr) return std::nullopt;
    return std::string("the picture needs cairo (") + cairo_file +
           "), which is not installed: apt install libcairo2";
}

}  // namespace tarnek::planner

// The cairo functions the picture calls, with the signatures of cairo's
// header; each resolves its namesake in the library on its first call.
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
    // decltype only reads the type from the declaration. If the parameters above strayed from the
    // header's, they would make an overload and &cairo_arc would be ambiguous, so the build would
    // fail.
    static const auto function = cairo_function<decltype(&cairo_arc)>("cairo_arc");
    function(cr, xc, yc, radius, angle1, angle2);
}

void cairo_close_path(cairo_t* cr) {
    // The type and the string must name the same function: the compiler cannot compare them.
    static const auto function = cairo_function<decltype(&cairo_close_path)>("cairo_close_path");
    function(cr);
}

// The new context holds its own reference to `target`, and the caller owes a cairo_destroy.
cairo_t* cairo_create(cairo_surface_t* target) {
    static const auto function = cairo_function<decltype(&cairo_create)>("cairo_create");
    return function(target);
}

void cairo_destroy(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_destroy)>("cairo_destroy");
    function(cr);
}

// Uses up the path; cairo_fill_preserve keeps it, for instance for a stroke around the same shape.
void cairo_fill(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_fill)>("cairo_fill");
    function(cr);
}

void cairo_fill_preserve(cairo_t* cr) {
    static const auto function =
        cairo_function<decltype(&cairo_fill_preserve)>("cairo_fill_preserve");
    function(cr);
}

cairo_font_options_t* cairo_font_options_create() {
    static const auto function =
        cairo_function<decltype(&cairo_font_options_create)>("cairo_font_options_create");
    return function();
}

void cairo_font_options_destroy(cairo_font_options_t* options) {
    static const auto function =
        cairo_function<decltype(&cairo_font_options_destroy)>("cairo_font_options_destroy");
    function(options);
}

void cairo_font_options_set_hint_metrics(cairo_font_options_t* options,
                                         cairo_hint_metrics_t hint_metrics) {
    static const auto function = cairo_function<decltype(&cairo_font_options_set_hint_metrics)>(
        "cairo_font_options_set_hint_metrics");
    function(options, hint_metrics);
}

void cairo_font_options_set_hint_style(cairo_font_options_t* options,
                                       cairo_hint_style_t hint_style) {
    static const auto function = cairo_function<decltype(&cairo_font_options_set_hint_style)>(
        "cairo_font_options_set_hint_style");
    function(options, hint_style);
}

// Failure does not show as null: cairo returns a surface in an error state, which
// cairo_surface_status reports.
cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
    static const auto function =
        cairo_function<decltype(&cairo_image_surface_create)>("cairo_image_surface_create");
    return function(format, width, height);
}

void cairo_line_to(cairo_t* cr, double x, double y) {
    static const auto function = cairo_function<decltype(&cairo_line_to)>("cairo_line_to");
    function(cr, x, y);
}

void cairo_move_to(cairo_t* cr, double x, double y) {
    static const auto function = cairo_function<decltype(&cairo_move_to)>("cairo_move_to");
    function(cr, x, y);
}

// Starting a sub-path before cairo_arc avoids the line cairo would add from the current point to
// the arc's start.
void cairo_new_sub_path(cairo_t* cr) {
    static const auto function =
        cairo_function<decltype(&cairo_new_sub_path)>("cairo_new_sub_path");
    function(cr);
}

void cairo_paint(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_paint)>("cairo_paint");
    function(cr);
}

// `write` is called by the library, possibly as late as the surface's finish, so `closure` must
// live until then.
cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t write, void* closure,
                                                     double width_in_points,
                                                     double height_in_points) {
    static const auto function = cairo_function<decltype(&cairo_pdf_surface_create_for_stream)>(
        "cairo_pdf_surface_create_for_stream");
    return function(write, closure, width_in_points, height_in_points);
}

// An older libcairo.so.2 can lack this function; the lookup happens on the first call, so only a
// run that sets metadata is stopped by it.
void cairo_pdf_surface_set_metadata(cairo_surface_t* surface, cairo_pdf_metadata_t metadata,
                                    const char* utf8) {
    static const auto function =
        cairo_function<decltype(&cairo_pdf_surface_set_metadata)>("cairo_pdf_surface_set_metadata");
    function(surface, metadata, utf8);
}

void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height) {
    static const auto function = cairo_function<decltype(&cairo_rectangle)>("cairo_rectangle");
    function(cr, x, y, width, height);
}

void cairo_restore(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_restore)>("cairo_restore");
    function(cr);
}

void cairo_rotate(cairo_t* cr, double angle) {
    static const auto function = cairo_function<decltype(&cairo_rotate)>("cairo_rotate");
    function(cr, angle);
}

void cairo_save(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_save)>("cairo_save");
    function(cr);
}

void cairo_scale(cairo_t* cr, double sx, double sy) {
    static const auto function = cairo_function<decltype(&cairo_scale)>("cairo_scale");
    function(cr, sx, sy);
}

void cairo_select_font_face(cairo_t* cr, const char* family, cairo_font_slant_t slant,
                            cairo_font_weight_t weight) {
    static const auto function =
        cairo_function<decltype(&cairo_select_font_face)>("cairo_select_font_face");
    function(cr, family, slant, weight);
}

// `num_dashes` must not exceed the length of `dashes`, since only a pointer is passed; 0 turns
// dashing off.
void cairo_set_dash(cairo_t* cr, const double* dashes, int num_dashes, double offset) {
    static const auto function = cairo_function<decltype(&cairo_set_dash)>("cairo_set_dash");
    function(cr, dashes, num_dashes, offset);
}

// cairo copies the options, so the caller may destroy its own right after.
void cairo_set_font_options(cairo_t* cr, const cairo_font_options_t* options) {
    static const auto function =
        cairo_function<decltype(&cairo_set_font_options)>("cairo_set_font_options");
    function(cr, options);
}

void cairo_set_font_size(cairo_t* cr, double size) {
    static const auto function =
        cairo_function<decltype(&cairo_set_font_size)>("cairo_set_font_size");
    function(cr, size);
}

void cairo_set_line_join(cairo_t* cr, cairo_line_join_t line_join) {
    static const auto function =
        cairo_function<decltype(&cairo_set_line_join)>("cairo_set_line_join");
    function(cr, line_join);
}

void cairo_set_line_width(cairo_t* cr, double width) {
    static const auto function =
        cairo_function<decltype(&cairo_set_line_width)>("cairo_set_line_width");
    function(cr, width);
}

void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue) {
    static const auto function =
        cairo_function<decltype(&cairo_set_source_rgb)>("cairo_set_source_rgb");
    function(cr, red, green, blue);
}

void cairo_set_source_rgba(cairo_t* cr, double red, double green, double blue, double alpha) {
    static const auto function =
        cairo_function<decltype(&cairo_set_source_rgba)>("cairo_set_source_rgba");
    function(cr, red, green, blue, alpha);
}

void cairo_show_text(cairo_t* cr, const char* utf8) {
    static const auto function = cairo_function<decltype(&cairo_show_text)>("cairo_show_text");
    function(cr, utf8);
}

// An error stays in the context and later drawing does nothing, so one check after the drawing
// finds it.
cairo_status_t cairo_status(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_status)>("cairo_status");
    return function(cr);
}

// The text belongs to the library and must not be freed.
const char* cairo_status_to_string(cairo_status_t status) {
    static const auto function =
        cairo_function<decltype(&cairo_status_to_string)>("cairo_status_to_string");
    return function(status);
}

void cairo_stroke(cairo_t* cr) {
    static const auto function = cairo_function<decltype(&cairo_stroke)>("cairo_stroke");
    function(cr);
}

void cairo_surface_destroy(cairo_surface_t* surface) {
    static const auto function =
        cairo_function<decltype(&cairo_surface_destroy)>("cairo_surface_destroy");
    function(surface);
}

// Writes what is still outstanding, for a stream surface through its `write` callback, so an error
// may show in cairo_surface_status only afterwards.
void cairo_surface_finish(cairo_surface_t* surface) {
    static const auto function =
        cairo_function<decltype(&cairo_surface_finish)>("cairo_surface_finish");
    function(surface);
}

cairo_status_t cairo_surface_status(cairo_surface_t* surface) {
    static const auto function =
        cairo_function<decltype(&cairo_surface_status)>("cairo_surface_status");
    return function(surface);
}

// Unlike with the PDF and SVG streams, `write` and `closure` are used only during this call.
cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* surface, cairo_write_func_t write,
                                                 void* closure) {
    static const auto function = cairo_function<decltype(&cairo_surface_write_to_png_stream)>(
        "cairo_surface_write_to_png_stream");
    return function(surface, write, closure);
}

cairo_surface_t* cairo_svg_surface_create_for_stream(cairo_write_func_t write, void* closure,
                                                     double width_in_points,
                                                     double height_in_points) {
    static const auto function = cairo_function<decltype(&cairo_svg_surface_create_for_stream)>(
        "cairo_svg_surface_create_for_stream");
    return function(write, closure, width_in_points, height_in_points);
}

// The result arrives in `extents`, measured with the font set at that moment.
void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents) {
    static const auto function =
        cairo_function<decltype(&cairo_text_extents)>("cairo_text_extents");
    function(cr, utf8, extents);
}

// Moves the origin in the current user units: after a cairo_scale by 2, a shift of 10 moves it 20
// device units.
void cairo_translate(cairo_t* cr, double tx, double ty) {
    static const auto function = cairo_function<decltype(&cairo_translate)>("cairo_translate");
    function(cr, tx, ty);
}
