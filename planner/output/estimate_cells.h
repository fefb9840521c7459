// The columns every computing verb writes first, defined in one place: the
// inputs, the model's power, lower and upper, then the design's power and the
// notes. A column is its name and how its cell is made from the point and its
// result; a verb's own columns follow these.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "planner/inputs/plan_inputs.h"
#include "planner/output/point_result.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

// Which columns a row has: all, or (--model-only) the model's alone, the
// seven inputs and power, lower, upper, as before the design was reported.
enum class ColumnSet { all, model_only };

// The output column names, in order.
std::vector<std::string_view> estimate_columns(ColumnSet set = ColumnSet::all);

// Every column name that estimate_columns may give, for files read back in.
std::vector<std::string_view> all_result_columns();

// The cells of those columns. Word cells point into `result`, which must
// outlive the formatting of the row.
void append_estimate_cells(std::vector<Cell>& cells, const PlanPoint& point,
                           const PointResult& result, ColumnSet set = ColumnSet::all);

// The point back from the input cells of such a row.
PlanPoint point_of_cells(std::span<const Cell> cells, ColumnSet set = ColumnSet::all);

}  // namespace tarnek::planner
