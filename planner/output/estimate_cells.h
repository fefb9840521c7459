// The cells every computing verb writes first: the seven inputs, then the
// model's power, lower and upper.
#pragma once

#include <string_view>
#include <vector>

#include "estimator/model/power_model.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

// The output columns of the seven inputs and the three results.
std::vector<std::string_view> estimate_columns();

void append_estimate_cells(std::vector<Cell>& cells, const PowerInputs& inputs,
                           const PowerEstimate& estimate);

}  // namespace tarnek::planner
