// tarnek-plan table: one row per combination of the inputs' values, each input
// a single value, a list a,b,c or a range from:to:step; --n with --share1 may
// stand for the two group sizes. Or one row per line of a --from file.
#include <memory>
#include <string>

#include "planner/cli/input_options.h"
#include "planner/cli/large_run.h"
#include "planner/cli/verbs.h"
#include "planner/inputs/input_grid.h"
#include "planner/output/estimate_cells.h"
#include "planner/run/estimate_rows.h"
#include "planner/run/exit_status.h"
#include "planner/run/ordered_run.h"

namespace tarnek::planner {
namespace {

// The shift is done on a std::size_t; the same shift on a plain int 1 would overflow it. The limit
// is handed to InputGrid::make, so it bounds the grid and not the rows of a --from file.
constexpr RowLimit table_limit{std::size_t{1} << 40, "the table would have more than 2^40 rows"};

struct TableOptions {
    InputOptions inputs;
    GroupAxisTexts groups;
    bool yes = false;
};

// The format is read before the two kinds of input part ways, so a bad --format is refused
// whichever one is used. Nothing is written until the checks of the chosen path have passed.
int run_table(const TableOptions& options) {
    const Checked<OutputFormat> format = read_output_format(options.inputs.format);
    if (!format.ok()) return refuse(format.refusal());
    const unsigned threads = worker_count(options.inputs.threads);
    const ColumnSet set = options.inputs.columns();
    // A --from file takes its own path and returns here; the grid and its size check below concern
    // only values given as options.
    if (options.inputs.texts.has_from()) {
        // The columns reach the row format as an argument of this callback, so it is built when
        // write_file_estimates asks for it. The lambda captures by reference and may be called
        // only while run_table is running.
        return write_file_estimates(
            options.inputs.texts,
            [&](std::span<const std::string_view> columns) {
                return make_row_format(format.value(), {columns.begin(), columns.end()});
            },
            threads, set);
    }
    const Checked<InputGrid> grid =
        InputGrid::make(options.inputs.texts, options.groups, table_limit);
    if (!grid.ok()) return refuse(grid.refusal());
    const InputGrid& rows = grid.value();
    // The size is judged from the row count, the columns and the thread count before the first row
    // is computed, and --yes is passed along as the user's consent.
    if (const std::optional<Refusal> large =
            table_size_refusal(rows.row_count(), set, threads, options.yes))
        return refuse(*large);
    return write_grid_estimates(rows, format.value(), threads, set);
}

}  // namespace

void add_table_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "table", "The estimate for every combination of several values of the inputs.");
    // Parsing writes into these options after this function has returned, so they live on the heap
    // and the callbacks below share their ownership.
    auto options = std::make_shared<TableOptions>();
    add_input_options(*verb, options->inputs.texts);
    add_group_axis_options(*verb, options->groups);
    add_from_option(*verb, options->inputs.texts);
    add_format_option(*verb, options->inputs);
    add_threads_option(*verb, options->inputs);
    add_model_only_option(*verb, options->inputs);
    add_yes_option(*verb, options->yes);
    verb->footer(
        "Any input may be a list a,b,c or a range from:to:step; a range's values are\n"
        "from + k*step computed exactly in decimal and then read as typed text, so\n"
        "0.1:0.3:0.1 gives .1, .2 and .3. One row per combination, in option order,\n"
        "the last option varying fastest. The columns are those of 'power'.\n\n"
        "Example:\n"
        "  tarnek-plan table --r1 .3 --r2 .5 --rxz 0 --n 100:500:100 --share1 .3,.5 "
        "--format csv\n");
    verb->callback([options, &run] { run = [options] { return run_table(*options); }; });
}

}  // namespace tarnek::planner
