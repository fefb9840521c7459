// Rows of inputs turned into rows of estimates, written in order in one of
// the output forms while the work is spread over the worker threads. The
// power and table verbs use it; a row source may refuse single rows (a bad
// line of a --from file), which are reported on stderr while the rest go on.
#pragma once

#include <cstddef>
#include <functional>

#include "estimator/model/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/input_texts.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {

struct InputRows {
    std::size_t count = 0;
    // Row i's inputs, or why it has none; called on worker threads.
    std::function<Checked<PlanPoint>(std::size_t)> row;
};

// The rows of the --from file; refused when the file or its header is wrong.
Checked<InputRows> file_input_rows(const InputTexts& texts);

// Writes every row's inputs, estimate and (unless `set` is the model's only)
// the design's power and the notes; returns the exit status.
int write_estimates(const InputRows& rows, const RowFormat& format, unsigned threads,
                    ColumnSet set = ColumnSet::all);

// Writes formatted rows to stdout, dropping the format's leading separator
// before the first row of the output.
void write_rows(std::string_view rows, const RowFormat& format, bool& first_written);

}  // namespace tarnek::planner
