/*
 * Builds the notice's text and wraps it greedily at spaces, using no curses call.
 */
#include "terminal/size_notice.h"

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
    // At least 1, so a negative column count never turns into a huge unsigned width.
    const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
    while (words >> word) {
        // At width 10, "TARNEK" and "needs" would take 6 + 1 + 5 = 12, so "needs" starts a new
        // line. A word wider than the terminal gets its own line uncut.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace tarnek
