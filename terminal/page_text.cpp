/*
 * Walks a row of the text page cell by cell and joins the glyphs as UTF-8; the other two functions
 * only choose the last column.
 */
#include "terminal/page_text.h"

#include "terminal/cp437_unicode.h"

namespace tarnek {

std::string row_text(const TextScreen& page, int row, int last_col) {
    std::string text;
    for (int col = 1; col <= last_col; ++col) text += cp437_utf8(cell_at(page, row, col).code);
    return text;
}

std::string trimmed_row_text(const TextScreen& page, int row) {
    int last_col = screen_columns;
    while (last_col > 0 && cell_at(page, row, last_col).code == ' ') --last_col;
    return row_text(page, row, last_col);
}

std::string text_before_cursor(const TextScreen& page) {
    // A cursor in column 1 gives 0, so the text is empty.
    const int last_col = page.wrap_pending != 0 ? screen_columns : page.cursor_col.load() - 1;
    return row_text(page, page.cursor_row.load(), last_col);
}

}  // namespace tarnek
