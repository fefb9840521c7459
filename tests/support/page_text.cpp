/*
 * Turns page cells into plain strings, compares two pages field by field, and resets the console
 * state that tests share. The whole-page text is built from the one-row version, so both trim
 * alike.
 */
#include "tests/support/page_text.h"

#include <algorithm>

#include "console/key_buffer.h"
#include "console/run_control.h"

namespace tarnek::testing {

std::string to_string(const TextScreen& page, int row) {
    std::string text;
    for (int col = 1; col <= screen_columns; ++col) {
        text.push_back(static_cast<char>(cell_at(page, row, col).code));
    }
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string to_string(const TextScreen& page) {
    std::string text;
    for (int row = 1; row <= screen_rows; ++row) {
        text += to_string(page, row) + "\n";
    }
    // Empty rows between texts stay, so line numbers still match the screen.
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

bool same_page(const TextScreen& a, const TextScreen& b) {
    return a.columns == b.columns && a.rows == b.rows && a.foreground == b.foreground &&
           a.background == b.background && a.region_top == b.region_top &&
           a.region_bottom == b.region_bottom && a.cursor_col == b.cursor_col &&
           a.cursor_row == b.cursor_row && a.cursor_visible == b.cursor_visible &&
           a.cursor_start_line == b.cursor_start_line && a.cursor_end_line == b.cursor_end_line &&
           a.wrap_pending == b.wrap_pending &&
           std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(),
                      [](const auto& x, const auto& y) { return x.load() == y.load(); });
}

void reset_console() {
    reset_run_control();
    reset_key_buffer();
    displayed_page() = TextScreen{};
    // Writing returns to the displayed page even if a test had selected another.
    select_for_writing(displayed_page());
}

}  // namespace tarnek::testing
