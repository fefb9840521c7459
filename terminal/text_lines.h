// A message's text as the lines a terminal writes one by one.
#pragma once

#include <string>
#include <vector>

namespace tarnek {

// The text split at each '\n'; a text without one is one line, and a final
// '\n' leaves an empty last line.
std::vector<std::string> text_lines(const std::string& text);

}  // namespace tarnek
