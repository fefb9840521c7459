// tarnek-plan table: one row per combination of the inputs' values, each input
// a single value, a list a,b,c or a range from:to:step; --n with --share1 may
// stand for the two group sizes. Or one row per line of a --from file.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "planner/cli/input_options.h"
#include "planner/cli/verbs.h"
#include "planner/inputs/group_axis.h"
#include "planner/inputs/plan_settings.h"
#include "planner/inputs/value_grid.h"
#include "planner/inputs/value_set.h"
#include "planner/run/estimate_rows.h"
#include "planner/run/exit_status.h"
#include "planner/run/sample_size.h"

namespace tarnek::planner {
namespace {

struct TableOptions {
    InputOptions inputs;
    GroupAxisOptions groups;
};

std::vector<float> values_of(const std::vector<TypedValue>& typed) {
    std::vector<float> values;
    values.reserve(typed.size());
    for (const TypedValue& value : typed) values.push_back(value.value);
    return values;
}

Checked<std::vector<float>> axis_values(const InputOptions& options, std::size_t input) {
    const PlanInput& info = plan_inputs[input];
    if (!options.has(input)) {
        const Checked<TypedValue> one = single_input(options, input);
        if (!one.ok()) return one.refusal();
        return std::vector<float>{one.value().value};
    }
    const Checked<std::vector<TypedValue>> set = read_value_set(
        info.option, options.texts[input], [&info](std::string_view label, std::string_view text) {
            return read_input(info, label, text);
        });
    if (!set.ok()) return set.refusal();
    return values_of(set.value());
}

int run_table(const TableOptions& options) {
    const Checked<OutputFormat> format = chosen_format(options.inputs);
    if (!format.ok()) return refuse(format.refusal());
    const std::unique_ptr<RowFormat> row_format =
        make_row_format(format.value(), estimate_columns());
    const unsigned threads = worker_count(options.inputs);

    const bool by_total = options.groups.by_total();
    if (options.inputs.has_from()) {
        if (by_total) return refuse(Refusal{"--n goes with the inputs, not with --from"});
        const Checked<InputRows> rows = file_input_rows(options.inputs);
        if (!rows.ok()) return refuse(rows.refusal());
        return write_estimates(rows.value(), *row_format, threads);
    }
    if (const std::optional<Refusal> refusal = group_axis_refusal(options.groups, options.inputs))
        return refuse(*refusal);

    // Axes in option order; with --n one axis of group sizes takes the place
    // of n1 and n2.
    std::vector<std::vector<float>> axes;
    std::vector<GroupSizes> groups;
    std::size_t group_axis_index = 0;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        if (by_total && i == n2_input) continue;
        if (by_total && i == n1_input) {
            Checked<std::vector<GroupSizes>> sizes =
                group_axis(options.groups.n_text, options.groups.share_text);
            if (!sizes.ok()) return refuse(sizes.refusal());
            groups = std::move(sizes.value());
            group_axis_index = axes.size();
            axes.emplace_back(groups.size(), 0.0f);
            continue;
        }
        Checked<std::vector<float>> values = axis_values(options.inputs, i);
        if (!values.ok()) return refuse(values.refusal());
        axes.push_back(std::move(values.value()));
    }
    std::vector<std::size_t> sizes;
    for (const std::vector<float>& axis : axes) sizes.push_back(axis.size());
    const std::optional<ValueGrid> grid = ValueGrid::make(sizes);
    if (!grid) return refuse(Refusal{"the table would have more than 2^40 rows"});

    auto shared_axes = std::make_shared<const std::vector<std::vector<float>>>(std::move(axes));
    auto shared_groups = std::make_shared<const std::vector<GroupSizes>>(std::move(groups));
    InputRows rows;
    rows.count = grid->row_count();
    rows.row = [grid = *grid, shared_axes, shared_groups, by_total,
                group_axis_index](std::size_t index) {
        std::array<std::size_t, plan_inputs.size()> at{};
        const std::span<std::size_t> located(at.data(), shared_axes->size());
        grid.locate(index, located);
        PowerInputs inputs;
        std::size_t axis = 0;
        for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
            if (by_total && i == n2_input) continue;
            if (by_total && axis == group_axis_index) {
                inputs = with_groups(inputs, (*shared_groups)[located[axis++]]);
                continue;
            }
            inputs.*plan_inputs[i].field = (*shared_axes)[axis][located[axis]];
            ++axis;
        }
        return Checked<PowerInputs>(inputs);
    };
    return write_estimates(rows, *row_format, threads);
}

}  // namespace

void add_table_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand(
        "table", "The estimate for every combination of several values of the inputs.");
    auto options = std::make_shared<TableOptions>();
    add_input_options(*verb, options->inputs);
    add_group_axis_options(*verb, options->groups);
    add_from_option(*verb, options->inputs);
    add_format_option(*verb, options->inputs);
    add_threads_option(*verb, options->inputs);
    verb->footer(
        "Any input may be a list a,b,c or a range from:to:step; a range's values are\n"
        "from + k*step computed exactly in decimal and then read as typed text, so\n"
        "0.1:0.3:0.1 gives .1, .2 and .3. One row per combination, in option order,\n"
        "the last option varying fastest.\n\n"
        "Example:\n"
        "  tarnek-plan table --r1 .3 --r2 .5 --rxz 0 --n 100:500:100 --share1 .3,.5 "
        "--format csv\n");
    verb->callback([options, &run] { run = [options] { return run_table(*options); }; });
}

}  // namespace tarnek::planner
