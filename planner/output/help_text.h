// The help as a terminal shows it: lines wrapped at the terminal's width (80
// when standard output is not a terminal), an option's description carried on
// under its own column, and an example command continued with " \" so that it
// can still be pasted into a shell.
#pragma once

#include <string>
#include <string_view>

namespace tarnek::planner {

inline constexpr int default_help_width = 80;

std::string wrap_help(std::string_view text, int width);

// The width to wrap the help at: the terminal's, or 80.
int help_width();

}  // namespace tarnek::planner
