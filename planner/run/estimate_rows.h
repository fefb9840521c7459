// Rows of inputs turned into rows of estimates, written in order in one of
// the output forms while the work is spread over the worker threads. The
// power and table verbs use it. A row of a --from file that cannot be
// computed is reported on stderr and written as a row of NA with its reason
// in the error column, while the rest go on.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "planner/inputs/checked.h"
#include "planner/inputs/input_grid.h"
#include "planner/inputs/input_texts.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

struct InputRows {
    std::size_t count = 0;
    // Row i's inputs; called on worker threads.
    std::function<PlanPoint(std::size_t)> row;
};

// Writes every row's inputs, estimate and (unless `set` is the model's only)
// the design's power and the notes; returns the exit status.
int write_estimates(const InputRows& rows, const RowFormat& format, unsigned threads,
                    ColumnSet set = ColumnSet::all);

// The format for a run's columns.
using FormatMaker =
    std::function<std::unique_ptr<RowFormat>(std::span<const std::string_view> columns)>;

// The rows of the command line's grid. The model's columns alone as CSV,
// the form of large tables, take a path of their own with the same bytes:
// each input value's text is made once per axis value, and each chunk steps
// the grid as an odometer.
int write_grid_estimates(const InputGrid& grid, OutputFormat format, unsigned threads,
                         ColumnSet set);

// Every row of the --from file, streamed; returns the exit status (2 when the
// file or its header is refused before anything is written).
int write_file_estimates(const InputTexts& texts, const FormatMaker& make_format, unsigned threads,
                         ColumnSet set = ColumnSet::all);

// Writes formatted rows to stdout, dropping the format's leading separator
// before the first row of the output.
void write_rows(std::string_view rows, const RowFormat& format, bool& first_written);

}  // namespace tarnek::planner
