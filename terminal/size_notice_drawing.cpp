// The size notice drawn through curses: full-screen mode only, so the notice's
// text (size_notice.cpp) builds where curses does not.
#include <curses.h>

#include "terminal/size_notice.h"

namespace tarnek {

void draw_size_notice(int rows, int columns) {
    const std::vector<std::string> lines = size_notice_lines(rows, columns);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
        mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), columns);
    }
}

}  // namespace tarnek
