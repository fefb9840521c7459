// The text form of the power verb: the window's two result lines, digit for
// digit, optionally after a line naming the row's inputs; then the design's
// power and the model's note, each a line.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "planner/output/estimate_cells.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

// Rows with the estimate's columns (estimate_columns(set), found by name
// among `columns`) as result lines; with `name_inputs` each row starts with a
// line of its inputs. A row with a non-empty `error` column is one line
// "Error: ..." instead.
std::unique_ptr<RowFormat> make_window_lines_format(std::span<const std::string_view> columns,
                                                    bool name_inputs,
                                                    ColumnSet set = ColumnSet::all);

}  // namespace tarnek::planner
