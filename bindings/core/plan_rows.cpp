#include "bindings/core/plan_rows.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bindings/core/typed_argument.h"
#include "design/design.h"
#include "design/design_power.h"
#include "design/simulation.h"
#include "estimator/model/power_model.h"
#include "planner/inputs/plan_settings.h"
#include "planner/inputs/simulation_settings.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/simulation_result.h"
#include "planner/run/ordered_run.h"
#include "planner/run/point_evaluation.h"
#include "planner/run/sample_size.h"
#include "planner/run/sample_size_cells.h"

namespace tarnek::bindings {
namespace {

using planner::Cell;
using planner::Checked;
using planner::plan_inputs;
using planner::Refusal;

constexpr std::size_t rows_per_check = 4096;  // power rows between looks at the stop flag
constexpr unsigned most_threads = 256;        // as tarnek-plan's --threads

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

// A row's point; an input without a column keeps PlanPoint's default.
planner::PlanPoint row_inputs(const InputColumns& inputs, std::size_t row) {
    planner::PlanPoint one;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (!inputs[i].empty()) one.*plan_inputs[i].field = typed_single(inputs[i][row]);
    return one;
}

}  // namespace

Checked<PlanResult> power_rows(const InputColumns& inputs, const Watcher& watcher) {
    const Checked<std::size_t> rows = common_length(inputs);
    if (!rows.ok()) return rows.refusal();
    // The bindings return the model's columns, as before the design was reported.
    constexpr planner::ColumnSet set = planner::ColumnSet::model_only;
    const std::vector<std::string_view> columns = planner::estimate_columns(set);
    PlanResult result{ResultTable(columns)};
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            for (std::size_t row = 0; row < rows.value(); ++row) {
                if (row % rows_per_check == 0) {
                    if (state.stop.load(std::memory_order_relaxed)) return;
                    state.done.store(row, std::memory_order_relaxed);
                }
                const planner::PlanPoint one = row_inputs(inputs, row);
                cells.clear();
                const planner::PointResult point = planner::evaluate_point(one, false);
                planner::append_estimate_cells(cells, one, point, set);
                result.table.add_row(cells);
            }
        },
        rows.value(), watcher);
    return result;
}

Checked<PlanResult> sample_size_rows(const SampleSizeColumns& columns, const Watcher& watcher) {
    std::vector<std::span<const double>> numbers;
    for (std::size_t i = 0; i < columns.inputs.size(); ++i)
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
        question.with_design = false;  // the model's columns alone
    }
    constexpr planner::ColumnSet set = planner::ColumnSet::model_only;
    PlanResult result{ResultTable(planner::sample_size_columns(set))};
    std::optional<Refusal> refused;  // by the design, where it is undefined
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            for (std::size_t row = 0; row < questions.size(); ++row) {
                if (state.stop.load(std::memory_order_relaxed)) return;
                cells.clear();
                const Checked<planner::SampleSizeAnswer> answer =
                    planner::find_sample_size(questions[row]);
                if (!answer.ok()) {
                    refused = answer.refusal();
                    refused->message = "row " + std::to_string(row + 1) + ": " + refused->message;
                    return;
                }
                const planner::PointResult reached =
                    planner::answer_result(questions[row], answer.value());
                planner::append_answer_cells(cells, questions[row], answer.value(), reached, set);
                result.table.add_row(cells);
                state.done.store(row + 1, std::memory_order_relaxed);
            }
        },
        questions.size(), watcher);
    if (refused) return *refused;
    return result;
}

Checked<PlanResult> simulation_rows(const InputColumns& inputs,
                                    const SimulationArguments& arguments, const Watcher& watcher) {
    const Checked<std::size_t> rows = common_length(inputs);
    if (!rows.ok()) return rows.refusal();
    const Checked<std::uint64_t> reps =
        planner::read_replications("reps", typed_text(arguments.reps));
    if (!reps.ok()) return reps.refusal();
    const Checked<std::uint64_t> seed = planner::read_seed("seed", arguments.seed);
    if (!seed.ok()) return seed.refusal();
    const Checked<double> alpha = planner::read_alpha("alpha", typed_text(arguments.alpha));
    if (!alpha.ok()) return alpha.refusal();
    unsigned threads = planner::worker_count(0);
    if (arguments.threads) {
        const double wanted = *arguments.threads;
        if (!(wanted >= 1.0 && wanted <= most_threads) || wanted != static_cast<unsigned>(wanted))
            return Refusal{"threads " + typed_text(wanted) + ": a whole number from 1 to 256"};
        threads = static_cast<unsigned>(wanted);
    }

    // Every design must be one that can be simulated before any is.
    std::vector<planner::PlanPoint> rows_inputs(rows.value());
    std::vector<float> design_powers;
    design_powers.reserve(rows.value());
    std::vector<design::SimulationPlan> plans;
    plans.reserve(rows.value());
    for (std::size_t row = 0; row < rows.value(); ++row) {
        rows_inputs[row] = row_inputs(inputs, row);
        rows_inputs[row].alpha = static_cast<float>(alpha.value());
        const design::DesignSolution solution =
            design::solve_design(planner::design_of(rows_inputs[row]));
        if (!solution.solved) {
            const std::string where =
                rows.value() > 1 ? "row " + std::to_string(row + arguments.first_index) + ": " : "";
            return Refusal{where + solution.error};
        }
        plans.push_back(design::make_simulation_plan(*solution.solved));
        design_powers.push_back(static_cast<float>(design::design_power(*solution.solved)));
    }
    const planner::SimulationSettings settings{reps.value(), seed.value(), threads};
    constexpr planner::ColumnSet set = planner::ColumnSet::model_only;
    PlanResult result{ResultTable(planner::simulation_columns(set))};
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            for (std::size_t row = 0; row < plans.size(); ++row) {
                // The engine adds each finished block to `done`, which so
                // counts the replications of all rows.
                state.done.store(row * settings.reps, std::memory_order_relaxed);
                const planner::SimulationResult simulated{
                    rows_inputs[row],
                    planner::point_result(rows_inputs[row],
                                          estimate_checked_power(rows_inputs[row]),
                                          design_powers[row]),
                    design::run_simulation(plans[row], settings.seed, settings.reps,
                                           settings.threads, {&state.stop, &state.done})};
                if (state.stop.load(std::memory_order_relaxed)) return;
                cells.clear();
                planner::append_simulation_cells(cells, simulated, settings, set);
                result.table.add_row(cells);
            }
        },
        rows.value() * settings.reps, watcher);
    return result;
}

}  // namespace tarnek::bindings
