// The final page's text, which full-screen mode leaves on the normal screen
// once it has put the terminal back after the result, like a pager leaving
// its last page: the rows above the closing message, as line mode writes
// them, without the empty rows at the foot.
//
// The program thread notes the text when the program's final wait starts (a
// PageListener); the terminal thread writes it on its own ends, and the
// terminal guard's signal handlers after their undo.
#pragma once

#include <string>

#include "console/page_listener.h"

namespace tarnek {

// The rows 1 to the one above the page's cursor (the closing message's row).
std::string page_text_above_cursor(const TextScreen& page);

// Notes the page's text when the final wait starts; nothing else.
class FinalPageListener final : public PageListener {
public:
    void line_ending(const TextScreen& /*page*/, int /*row*/) override {}
    std::string entry_starting(const TextScreen& /*page*/) override { return {}; }
    void entry_finished() override {}
    void key_wait_starting(const TextScreen& page) override;
};

// The text once the final wait has started; null before.
const std::string* final_page_text();

}  // namespace tarnek
