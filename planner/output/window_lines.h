// The text form of the power verb: the window's two result lines, digit for
// digit, optionally after a line naming the row's inputs; then the design's
// power and the model's note, each a line.
#pragma once

#include <memory>

#include "planner/output/estimate_cells.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

// Rows of the estimate cells (estimate_columns(set)) as result lines; with
// `name_inputs` each row starts with a line of its inputs.
std::unique_ptr<RowFormat> make_window_lines_format(bool name_inputs,
                                                    ColumnSet set = ColumnSet::all);

}  // namespace tarnek::planner
