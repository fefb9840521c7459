// The row of a sample size answer, as tarnek-plan n writes it and the R and
// Python bindings return it: the inputs at the N found with its estimate,
// then target, by, n, power_before, lower_before and monotone; missing
// values where the target is not reached.
#pragma once

#include <string_view>
#include <vector>

#include "planner/output/row_format.h"
#include "planner/run/sample_size.h"

namespace tarnek::planner {

std::vector<std::string_view> sample_size_columns();

void append_answer_cells(std::vector<Cell>& cells, const SampleSizeQuestion& question,
                         const SampleSizeAnswer& answer);

}  // namespace tarnek::planner
