#include "bindings/core/plan_rows.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "bindings/core/typed_argument.h"
#include "design/proportion_interval.h"
#include "design/simulation.h"
#include "estimator/power_model.h"
#include "planner/plan_settings.h"
#include "planner/sample_size.h"
#include "planner/simulation_settings.h"
#include "platform/standard_streams.h"

namespace tarnek::bindings {
namespace {

using planner::Cell;
using planner::Checked;
using planner::plan_inputs;
using planner::Refusal;

constexpr std::size_t rows_per_check = 4096;  // power rows between looks at the stop flag
constexpr unsigned most_threads = 256;        // as tarnek-plan's --threads

// The planner's row cells, as its verbs write them.
std::vector<std::string_view> estimate_columns() {
    std::vector<std::string_view> columns;
    for (const planner::PlanInput& info : plan_inputs) columns.push_back(info.column);
    columns.insert(columns.end(), {"power", "lower", "upper"});
    return columns;
}

void append_estimate_cells(std::vector<Cell>& cells, const PowerInputs& inputs,
                           const PowerEstimate& estimate) {
    for (const planner::PlanInput& info : plan_inputs) cells.emplace_back(inputs.*info.field);
    cells.emplace_back(estimate.power);
    cells.emplace_back(estimate.lower);
    cells.emplace_back(estimate.upper);
}

std::vector<std::string_view> sample_size_columns() {
    std::vector<std::string_view> columns = estimate_columns();
    columns.insert(columns.end(),
                   {"target", "by", "n", "power_before", "lower_before", "monotone"});
    return columns;
}

void append_answer_cells(std::vector<Cell>& cells, const planner::SampleSizeQuestion& question,
                         const planner::SampleSizeAnswer& answer) {
    constexpr float na = std::numeric_limits<float>::quiet_NaN();
    if (answer.reached) {
        append_estimate_cells(cells, with_groups(question.inputs, answer.reached->groups),
                              answer.reached->estimate);
    } else {
        PowerInputs inputs = question.inputs;
        inputs.n_group1 = na;
        inputs.n_group2 = na;
        append_estimate_cells(cells, inputs, {na, na, na});
    }
    cells.emplace_back(question.target);
    cells.emplace_back(planner::bound_name(question.by));
    if (answer.reached)
        cells.emplace_back(answer.reached->n);
    else
        cells.emplace_back(na);
    cells.emplace_back(answer.previous ? answer.previous->estimate.power : na);
    cells.emplace_back(answer.previous ? answer.previous->estimate.lower : na);
    if (answer.reached)
        cells.emplace_back(std::string_view(answer.first_fall ? "no" : "yes"));
    else
        cells.emplace_back(na);
}

std::vector<std::string_view> simulation_columns() {
    std::vector<std::string_view> columns = estimate_columns();
    columns.insert(columns.end(),
                   {"sim_power", "sim_lower", "sim_upper", "reps", "seed", "alpha"});
    return columns;
}

void append_simulation_cells(std::vector<Cell>& cells, const PowerInputs& inputs,
                             const PowerEstimate& model, const design::SimulationCounts& counts,
                             std::uint64_t seed, double alpha) {
    append_estimate_cells(cells, inputs, model);
    const design::ProportionInterval simulated =
        design::wilson_interval(counts.rejections, counts.replications);
    cells.emplace_back(static_cast<float>(simulated.estimate));
    cells.emplace_back(static_cast<float>(simulated.lower));
    cells.emplace_back(static_cast<float>(simulated.upper));
    cells.emplace_back(static_cast<std::int64_t>(counts.replications));
    cells.emplace_back(static_cast<std::int64_t>(seed));
    cells.emplace_back(static_cast<float>(alpha));
}

// The row count of columns that must all have it.
Checked<std::size_t> common_length(std::span<const std::span<const double>> columns) {
    std::optional<std::size_t> length;
    for (const std::span<const double> column : columns) {
        if (length && column.size() != *length)
            return Refusal{"the arguments were not recycled to one length"};
        length = column.size();
    }
    return length.value_or(0);
}

PowerInputs row_inputs(const InputColumns& inputs, std::size_t row) {
    PowerInputs one;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i)
        if (!inputs[i].empty()) one.*plan_inputs[i].field = typed_single(inputs[i][row]);
    return one;
}

design::SimulationDesign design_of(const PowerInputs& inputs) {
    return {inputs.r_xy_group1, inputs.r_xy_group2, inputs.r_xz,           inputs.n_group1,
            inputs.n_group2,    inputs.sd_x_sample, inputs.sd_x_population};
}

}  // namespace

Checked<PlanResult> power_rows(const InputColumns& inputs, const Watcher& watcher) {
    const Checked<std::size_t> rows = common_length(inputs);
    if (!rows.ok()) return rows.refusal();
    const std::vector<std::string_view> columns = estimate_columns();
    PlanResult result{ResultTable(columns)};
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            for (std::size_t row = 0; row < rows.value(); ++row) {
                if (row % rows_per_check == 0) {
                    if (state.stop.load(std::memory_order_relaxed)) return;
                    state.done.store(row, std::memory_order_relaxed);
                }
                const PowerInputs one = row_inputs(inputs, row);
                cells.clear();
                append_estimate_cells(cells, one, estimate_power_unguarded(one));
                result.table.add_row(cells);
            }
        },
        rows.value(), watcher);
    return result;
}

Checked<PlanResult> sample_size_rows(const SampleSizeColumns& columns, const Watcher& watcher) {
    std::vector<std::span<const double>> numbers;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i)
        if (i != planner::n1_input && i != planner::n2_input) numbers.push_back(columns.inputs[i]);
    numbers.insert(numbers.end(), {columns.target, columns.share1, columns.max_n});
    const Checked<std::size_t> rows = common_length(numbers);
    if (!rows.ok()) return rows.refusal();
    if (columns.by.size() != rows.value())
        return Refusal{"the arguments were not recycled to one length"};

    // Every question is read before the first search starts.
    std::vector<planner::SampleSizeQuestion> questions(rows.value());
    for (std::size_t row = 0; row < rows.value(); ++row) {
        planner::SampleSizeQuestion& question = questions[row];
        question.inputs = row_inputs(columns.inputs, row);
        question.target = typed_single(columns.target[row]);
        const Checked<planner::TargetBound> by = planner::read_bound("by", columns.by[row]);
        if (!by.ok()) return by.refusal();
        question.by = by.value();
        const Checked<planner::ExactDecimal> share = typed_share(columns.share1[row]);
        if (!share.ok()) return share.refusal();
        question.share1 = share.value();
        question.max_n = static_cast<std::int64_t>(columns.max_n[row]);
    }
    PlanResult result{ResultTable(sample_size_columns())};
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            for (std::size_t row = 0; row < questions.size(); ++row) {
                if (state.stop.load(std::memory_order_relaxed)) return;
                cells.clear();
                append_answer_cells(cells, questions[row],
                                    planner::find_sample_size(questions[row]));
                result.table.add_row(cells);
                state.done.store(row + 1, std::memory_order_relaxed);
            }
        },
        questions.size(), watcher);
    return result;
}

Checked<PlanResult> simulation_rows(const InputColumns& inputs,
                                    const SimulationArguments& arguments,
                                    const Watcher& watcher) {
    const Checked<std::size_t> rows = common_length(inputs);
    if (!rows.ok()) return rows.refusal();
    const Checked<std::uint64_t> reps =
        planner::read_replications("reps", typed_text(arguments.reps));
    if (!reps.ok()) return reps.refusal();
    const Checked<std::uint64_t> seed = planner::read_seed("seed", arguments.seed);
    if (!seed.ok()) return seed.refusal();
    const Checked<double> alpha = planner::read_alpha("alpha", typed_text(arguments.alpha));
    if (!alpha.ok()) return alpha.refusal();
    unsigned threads = std::min(platform::usable_processors(), most_threads);
    if (arguments.threads) {
        const double wanted = *arguments.threads;
        if (!(wanted >= 1.0 && wanted <= most_threads) || wanted != static_cast<unsigned>(wanted))
            return Refusal{"threads " + typed_text(wanted) + ": a whole number from 1 to 256"};
        threads = static_cast<unsigned>(wanted);
    }

    // Every design must be one that can be simulated before any is.
    std::vector<PowerInputs> designs(rows.value());
    for (std::size_t row = 0; row < rows.value(); ++row) {
        designs[row] = row_inputs(inputs, row);
        if (const std::optional<std::string> error =
                design::simulation_design_error(design_of(designs[row]), alpha.value())) {
            const std::string where =
                rows.value() > 1 ? "row " + std::to_string(row + arguments.first_index) + ": " : "";
            return Refusal{where + *error};
        }
    }
    PlanResult result{ResultTable(simulation_columns())};
    const std::uint64_t per_row = reps.value();
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            for (std::size_t row = 0; row < designs.size(); ++row) {
                const design::SimulationPlan plan =
                    design::make_simulation_plan(design_of(designs[row]), alpha.value());
                // The engine adds each finished block to `done`, which so
                // counts the replications of all rows.
                state.done.store(row * per_row, std::memory_order_relaxed);
                const design::SimulationCounts counts = design::run_simulation(
                    plan, seed.value(), per_row, threads, {&state.stop, &state.done});
                if (state.stop.load(std::memory_order_relaxed)) return;
                cells.clear();
                append_simulation_cells(cells, designs[row],
                                        estimate_power_unguarded(designs[row]), counts,
                                        seed.value(), alpha.value());
                result.table.add_row(cells);
            }
        },
        rows.value() * per_row, watcher);
    return result;
}

}  // namespace tarnek::bindings
