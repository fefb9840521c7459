// The window's two result lines, the estimated power and its 95% interval:
// field by field, as the dialogue prints them (each field placed after the
// one before, the line ended after the last), and as the text they make, as
// the planner writes them. A number field is the number text and one space.
#pragma once

#include <string>
#include <vector>

#include "estimator/model/power_model.h"

namespace tarnek {

// "                *** Estimated Power =", the power, "***".
std::vector<std::string> power_line_fields(const PowerEstimate& estimate);

// "                *** 95% CI =", the lower bound, "to", the upper bound, "***".
std::vector<std::string> interval_line_fields(const PowerEstimate& estimate);

// Both lines, each ended by a newline.
std::string result_lines_text(const PowerEstimate& estimate);

}  // namespace tarnek
