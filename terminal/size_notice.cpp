#include "terminal/size_notice.h"

#include <curses.h>

#include <sstream>

namespace tarnek {

std::vector<std::string> size_notice_lines(int rows, int columns) {
    const std::string text =
        "TARNEK needs a terminal of at least 80 x 25 characters; this one is " +
        std::to_string(columns) + " x " + std::to_string(rows) +
        ". Make it larger and the page comes back.";
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void draw_size_notice(int rows, int columns) {
    const std::vector<std::string> lines = size_notice_lines(rows, columns);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i) {
        mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), columns);
    }
}

}  // namespace tarnek
