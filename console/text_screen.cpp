// The displayed page, page copies and the choice of the page being written.
#include "console/text_screen.h"

#include <new>

#include "console/run_control.h"

namespace tarnek {
namespace {

// The page the printing operations act on. Owned by the program thread, the
// only thread that prints; it is never read elsewhere.
TextScreen*& selected_page() {
    static TextScreen* selected = &displayed_page();
    return selected;
}

}  // namespace

TextScreen& displayed_page() {
    // Created on first use and never destroyed: the display reads it until the
    // process exits under the parked threads.
    static TextScreen* const page = new TextScreen{};
    return *page;
}

void DiscardScreen::operator()(TextScreen* page) const {
    if (selected_page() == page) {
        selected_page() = &displayed_page();
    }
    delete page;
}

ScreenCopy copy_screen(const TextScreen& page) {
    if (error_is_pending()) {
        return ScreenCopy{};
    }
    return ScreenCopy{new (std::nothrow) TextScreen(page)};
}

void copy_cells(const TextScreen& source, TextScreen& target) {
    if (error_is_pending() || &source == &target) {
        return;
    }
    if (source.columns != target.columns || source.rows != target.rows) {
        raise_error(illegal_function_call);
        return;
    }
    for (std::size_t i = 0; i < target.cells.size(); ++i) {
        target.cells[i].store(source.cells[i].load());
    }
    for (int row = 1; row <= screen_rows; ++row) {
        row_changed(target, row);
    }
}

void select_for_writing(TextScreen& page) {
    if (error_is_pending()) {
        return;
    }
    selected_page() = &page;
}

TextScreen& page_for_writing() { return *selected_page(); }

}  // namespace tarnek
