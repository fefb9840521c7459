// The row of a sample size answer, as tarnek-plan n writes it and the R and
// Python bindings return it: the estimate columns at the N found (the inputs,
// the model's estimate, the design's power and the notes), then target, by,
// n, power_before, lower_before, design_power_before and monotone; missing
// values where the target is not reached.
#pragma once

#include <string_view>
#include <vector>

#include "planner/output/estimate_cells.h"
#include "planner/output/point_result.h"
#include "planner/output/row_format.h"
#include "planner/run/sample_size.h"

namespace tarnek::planner {

// With the model's columns alone: estimate_columns(model_only), then target,
// by, n, power_before, lower_before and monotone, as before the design was
// reported.
std::vector<std::string_view> sample_size_columns(ColumnSet set = ColumnSet::all);

// The model's and the design's results at the answer's N (NA throughout
// when the target is not reached).
PointResult answer_result(const SampleSizeQuestion& question, const SampleSizeAnswer& answer);

// The results at an N of the search.
PointResult result_at(const SampleSizeQuestion& question, const SizedEstimate& sized);

// `reached` is answer_result's, and must outlive the formatting of the row.
void append_answer_cells(std::vector<Cell>& cells, const SampleSizeQuestion& question,
                         const SampleSizeAnswer& answer, const PointResult& reached,
                         ColumnSet set = ColumnSet::all);

}  // namespace tarnek::planner
