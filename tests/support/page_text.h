// Reading the page as text in tests, so that an expectation looks like the
// screen it describes.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace tarnek::testing {

// The characters of one 1-based row, trailing spaces dropped.
std::string to_string(const TextScreen& page, int row);

// Every row 1-25 as text, one per line, trailing empty rows dropped.
std::string to_string(const TextScreen& page);

// True when every field and every cell of the two pages are equal.
bool same_page(const TextScreen& a, const TextScreen& b);

// Puts the page, the key buffer and the run control back to their start.
void reset_console();

}  // namespace tarnek::testing
