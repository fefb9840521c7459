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

TextScreen& TextScreen::operator=(const TextScreen& other) {
    if (this == &other) return *this;
    columns = other.columns;
    rows = other.rows;
    foreground = other.foreground;
    background = other.background;
    region_top = other.region_top;
    region_bottom = other.region_bottom;
    cursor_col = other.cursor_col;
    cursor_row = other.cursor_row;
    cursor_visible = other.cursor_visible;
    cursor_start_line = other.cursor_start_line;
    cursor_end_line = other.cursor_end_line;
    copy_cells_from(other);
    wrap_pending = other.wrap_pending;
    return *this;
}

void TextScreen::set_cell(int row, int col, ScreenCell cell) {
    cells[cell_index(row, col)].store(cell);
    row_changed(row);
}

void TextScreen::store_run(int row, int col, std::string_view codes, std::uint8_t attribute) {
    std::size_t cell = cell_index(row, col);
    for (const char code : codes) {
        cells[cell++].store(ScreenCell{static_cast<std::uint8_t>(code), attribute});
    }
    row_changed(row);
}

void TextScreen::fill_row(int row, ScreenCell cell) {
    const std::size_t start = cell_index(row, 1);
    for (std::size_t i = start; i < start + screen_columns; ++i) cells[i].store(cell);
    row_changed(row);
}

void TextScreen::move_rows_up(int top, int bottom) {
    const std::size_t first = cell_index(top, 1);
    const std::size_t last = cell_index(bottom, 1);
    // Relaxed atomics are not vectorised; unrolling keeps the move near one
    // cell per cycle.
#pragma GCC unroll 8
    for (std::size_t i = first; i < last; ++i) {
        cells[i].store(cells[i + screen_columns].load());
    }
    for (int row = top; row < bottom; ++row) row_changed(row);
}

void TextScreen::copy_cells_from(const TextScreen& source) {
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].store(source.cells[i].load());
    for (int row = 1; row <= screen_rows; ++row) row_changed(row);
}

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
    target.copy_cells_from(source);
}

void select_for_writing(TextScreen& page) {
    if (error_is_pending()) {
        return;
    }
    selected_page() = &page;
}

TextScreen& page_for_writing() { return *selected_page(); }

}  // namespace tarnek
