// tarnek-plan power: the estimate and its 95% interval for one set of inputs,
// or for each row of a --from file.
#include <memory>
#include <string>

#include "planner/cli/input_options.h"
#include "planner/cli/verbs.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/methods_report.h"
#include "planner/output/window_lines.h"
#include "planner/run/estimate_rows.h"
#include "planner/run/exit_status.h"
#include "planner/run/ordered_run.h"

namespace tarnek::planner {
namespace {

// The text form is the window's result lines, after a line of each row's
// inputs when there are rows of a file.
std::unique_ptr<RowFormat> power_format(OutputFormat format,
                                        std::span<const std::string_view> columns, bool name_inputs,
                                        ColumnSet set) {
    // The columns arrive as views, and the row formats get them as a list built from that span.
    // The column set and the name_inputs flag matter to the text form alone.
    return format == OutputFormat::text ? make_window_lines_format(columns, name_inputs, set)
                                        : make_row_format(format, {columns.begin(), columns.end()});
}

// Handles the report first, then the other formats, and within each a --from file before a single
// set of inputs. Refusals come back through refuse() before any estimate is made.
int run_power(const InputOptions& options) {
    // This test has to precede read_output_format, which is asked only about the remaining format
    // names.
    if (options.format == "report") {
        // A paragraph per row in the text form's place.
        if (options.texts.has_from())
            return write_file_estimates(
                options.texts,
                [](std::span<const std::string_view> columns) {
                    // The format is built through a callback because a file run settles its
                    // columns only once the file is open.
                    return make_report_format(columns);
                },
                worker_count(options.threads));
        // Without --from there is one set of inputs, so the same row writer runs with a count of 1
        // and one thread.
        const Checked<PlanPoint> inputs = single_inputs(options.texts);
        if (!inputs.ok()) return refuse(inputs.refusal());
        const PlanPoint one = inputs.value();
        return write_estimates({1, [one](std::size_t) { return one; }},
                               *make_report_format(estimate_columns()), 1);
    }
    const Checked<OutputFormat> format = read_output_format(options.format);
    if (!format.ok()) return refuse(format.refusal());
    if (options.texts.has_from()) {
        return write_file_estimates(
            options.texts,
            [&](std::span<const std::string_view> columns) {
                // The reference captures hold because format and options outlive this call, which
                // returns the exit status itself.
                return power_format(format.value(), columns, true, options.columns());
            },
            worker_count(options.threads), options.columns());
    }
    const Checked<PlanPoint> inputs = single_inputs(options.texts);
    if (!inputs.ok()) return refuse(inputs.refusal());
    const PlanPoint one = inputs.value();
    // A row source is a count and a function from row index to inputs. With a count of 1 the index
    // can be ignored, and the lambda keeps its own copy of the point.
    const InputRows rows{1, [one](std::size_t) { return one; }};
    const ColumnSet set = options.columns();
    // The same set goes to the column list, the format and the writer, so that headings and cells
    // agree. Inputs are not named here, since the user has just typed them.
    return write_estimates(rows, *power_format(format.value(), estimate_columns(set), false, set),
                           1, set);
}

}  // namespace

void add_power_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "power", "The estimated power and its 95% interval for one set of inputs.");
    // The parser writes into these fields after this function has returned, so they live on the
    // heap and the callback shares their ownership.
    auto options = std::make_shared<InputOptions>();
    add_input_options(*verb, options->texts);
    add_from_option(*verb, options->texts);
    add_format_option(*verb, *options, true);
    add_threads_option(*verb, *options);
    add_model_only_option(*verb, *options);
    verb->footer(
        "Each value is read as TARNEK's prompt reads a typed answer (.3, 3E-1, &H1 ...).\n"
        "The text form repeats the window's two result lines and adds the design's\n"
        "exact power (README.md, \"The design\"), a size warning and a model note\n"
        "where they apply. CSV columns: the inputs, power,lower,upper (the model),\n"
        "design_power,size,slope_difference,f2,model_note,design_note.\n\n"
        "Example:\n"
        "  tarnek-plan power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60\n"
        "                  *** Estimated Power = .1809371 ***\n"
        "                  *** 95% CI = 6.465056E-02 to .3391608 ***\n"
        "Design power (t test, two-sided, alpha .05): .1949\n");
    // Parsing only stores the job; main calls it once the whole command line has been accepted.
    // The callback holds run by reference, so run must outlive the parse.
    verb->callback([options, &run] { run = [options] { return run_power(*options); }; });
}

}  // namespace tarnek::planner
