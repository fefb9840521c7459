/*
 * Splits a text by searching for the next line end from just past the last one.
 */
#include "terminal/text_lines.h"

namespace tarnek {

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // On the last line end is npos; substr cuts the oversized count to what is left.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

}  // namespace tarnek
