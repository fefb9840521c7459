// The page's rows as text for a terminal: each code as the UTF-8 of its
// code page 437 glyph.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace tarnek {

// Columns 1 .. last_col of `row` (1-based).
std::string row_text(const TextScreen& page, int row, int last_col);

// The row without its trailing spaces.
std::string trimmed_row_text(const TextScreen& page, int row);

// The cursor's row up to the cursor: what stands before the next character
// (all 80 columns while the cursor is held in column 80).
std::string text_before_cursor(const TextScreen& page);

}  // namespace tarnek
