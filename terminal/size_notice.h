// What a terminal too small for the page shows instead of it.
#pragma once

#include <string>
#include <vector>

namespace tarnek {

// The notice for a terminal of `rows` x `columns`, broken into lines that fit
// its width.
std::vector<std::string> size_notice_lines(int rows, int columns);

// Draws the notice into the curses screen (terminal thread).
void draw_size_notice(int rows, int columns);

}  // namespace tarnek
