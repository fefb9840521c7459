#include "planner/output/program_output.h"

#include <cstdio>

namespace tarnek::planner {

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void write_err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace tarnek::planner
