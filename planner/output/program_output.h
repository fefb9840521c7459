// The program's two streams, written as they are: no locale, no translation.
#pragma once

#include <string_view>

namespace tarnek::planner {

void write_out(std::string_view text);
void write_err(std::string_view text);

}  // namespace tarnek::planner
