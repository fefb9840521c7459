/*
 * Turns columns of inputs into the result tables of three verbs: power, sample size and
 * simulation. Each verb checks lengths and settings first and returns a refusal before the long
 * work starts, then computes inside run_watched. Power and sample size spread the rows over
 * threads, each row writing its own element of a vector, and fill the table in row order
 * afterwards. Simulation takes the rows one after another and gives the threads to the
 * replications within a row. An interrupt returns a result with complete set to false.
 */
#include "bindings/core/plan_rows.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bindings/core/typed_argument.h"
#include "design/design.h"
#include "design/design_power.h"
#include "design/simulation.h"
#include "planner/inputs/plan_settings.h"
#include "planner/inputs/simulation_settings.h"
#include "planner/output/estimate_cells.h"
#include "planner/output/simulation_result.h"
#include "planner/run/point_evaluation.h"
#include "planner/run/sample_size.h"
#include "planner/run/sample_size_cells.h"
#include "planner/run/worker_count.h"

namespace tarnek::bindings {
namespace {

using planner::Cell;
using planner::Checked;
using planner::plan_inputs;
using planner::Refusal;

constexpr unsigned most_threads = 256;  // as tarnek-plan's --threads

// The row count of columns that must all have it.
Checked<std::size_t> common_length(std::span<const std::span<const double>> columns) {
    // Empty until the first column has been seen; later columns are compared with it, and no
    // columns at all count as zero rows.
    std::optional<std::size_t> length;
    for (const std::span<const double> column : columns) {
        if (length && column.size() != *length)
            return Refusal{"the arguments were not recycled to one length"};
        length = column.size();
    }
    return length.value_or(0);
}

// A row's point; an input without a column (a group size the search sets)
// keeps PlanPoint's default.
planner::PlanPoint row_point(const InputColumns& inputs, std::size_t row) {
    planner::PlanPoint point;
    // Column i belongs to plan_inputs[i], so both must keep the same order. Narrowing to a single
    // loses nothing here, because the columns hold singles widened to double.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (!inputs[i].empty()) point.*plan_inputs[i].field = typed_single(inputs[i][row]);
    return point;
}

planner::ColumnSet column_set(const RowSettings& settings) {
    return settings.model_only ? planner::ColumnSet::model_only : planner::ColumnSet::all;
}

// Without a setting the planner chooses the count. The range is tested before the cast, since
// casting a negative or huge double to unsigned is undefined, and the negated form also refuses
// NaN. A fraction fails the comparison: 2.5 becomes 2, which is not 2.5. The 256 in the message is
// written out and must follow most_threads.
Checked<unsigned> thread_count(const RowSettings& settings) {
    if (!settings.threads) return planner::worker_count(0);
    const double wanted = *settings.threads;
    if (!(wanted >= 1.0 && wanted <= most_threads) ||
        wanted != static_cast<double>(static_cast<unsigned>(wanted)))
        return Refusal{"threads " + typed_text(wanted) + ": a whole number from 1 to 256"};
    return static_cast<unsigned>(wanted);
}

// A lone row needs no label. With first_index 1, row 0 of several is "row 1: ".
std::string row_label(std::size_t rows, std::size_t row, const RowSettings& settings) {
    return rows > 1 ? "row " + std::to_string(row + settings.first_index) + ": " : "";
}

}  // namespace

Checked<PlanResult> power_rows(const InputColumns& inputs, const RowSettings& settings,
                               const Watcher& watcher) {
    const Checked<std::size_t> rows = common_length(inputs);
    if (!rows.ok()) return rows.refusal();
    const Checked<unsigned> threads = thread_count(settings);
    if (!threads.ok()) return threads.refusal();
    const planner::ColumnSet set = column_set(settings);
    PlanResult result{ResultTable(planner::estimate_columns(set))};
    // Both vectors get their full size before the threads start, so a row only writes to its own
    // element and nothing is reallocated or locked.
    std::vector<planner::PlanPoint> points(rows.value());
    std::vector<planner::PointResult> evaluated(rows.value());
    result.complete = run_watched(
        [&](WorkState& state) {
            for_each_row(rows.value(), threads.value(), state, [&](std::size_t row) {
                points[row] = row_point(inputs, row);
                evaluated[row] = planner::evaluate_point(points[row], !settings.model_only);
            });
        },
        rows.value(), watcher);
    // After an interrupt some elements may never have been computed, so none is written and the
    // table stays without rows.
    if (!result.complete) return result;
    std::vector<Cell> cells;
    for (std::size_t row = 0; row < rows.value(); ++row) {
        // add_row reads the cells from the front, so without this every row would repeat the first
        // one's.
        cells.clear();
        planner::append_estimate_cells(cells, points[row], evaluated[row], set);
        result.table.add_row(cells);
    }
    return result;
}

Checked<PlanResult> sample_size_rows(const SampleSizeColumns& columns, const RowSettings& settings,
                                     const Watcher& watcher) {
    std::vector<std::span<const double>> numbers;
    // The group sizes' columns are empty, and common_length would refuse them beside columns that
    // have rows.
    for (std::size_t i = 0; i < columns.inputs.size(); ++i)
        if (i != planner::n1_input && i != planner::n2_input) numbers.push_back(columns.inputs[i]);
    numbers.insert(numbers.end(), {columns.target, columns.share1, columns.max_n});
    const Checked<std::size_t> rows = common_length(numbers);
    if (!rows.ok()) return rows.refusal();
    // The bounds are strings and cannot join the list of number columns, so their length is
    // compared here.
    if (columns.by.size() != rows.value())
        return Refusal{"the arguments were not recycled to one length"};
    const Checked<unsigned> threads = thread_count(settings);
    if (!threads.ok()) return threads.refusal();

    // Every question is read before the first search starts.
    std::vector<planner::SampleSizeQuestion> questions(rows.value());
    for (std::size_t row = 0; row < rows.value(); ++row) {
        planner::SampleSizeQuestion& question = questions[row];
        // The group sizes keep PlanPoint's defaults, their columns being empty.
        question.inputs = row_point(columns.inputs, row);
        question.target = typed_single(columns.target[row]);
        const Checked<planner::TargetBound> by = planner::read_bound("by", columns.by[row]);
        if (!by.ok()) return by.refusal();
        question.by = by.value();
        // The share is read from the double as given and not through a single, which would change
        // its decimal digits.
        const Checked<planner::ExactDecimal> share = typed_share(columns.share1[row]);
        if (!share.ok()) return share.refusal();
        question.share1 = share.value();
        // The cast would cut off a fraction; the column must already hold whole numbers, as
        // read_argument leaves them.
        question.max_n = static_cast<std::int64_t>(columns.max_n[row]);
        question.with_design = !settings.model_only;
    }
    const planner::ColumnSet set = column_set(settings);
    PlanResult result{ResultTable(planner::sample_size_columns(set))};
    // Each question's answer, or why it has none (a design that is undefined).
    std::vector<std::optional<Checked<planner::SampleSizeAnswer>>> answers(rows.value());
    result.complete = run_watched(
        [&](WorkState& state) {
            for_each_row(rows.value(), threads.value(), state, [&](std::size_t row) {
                answers[row].emplace(planner::find_sample_size(questions[row]));
            });
        },
        rows.value(), watcher);
    // An interrupted run can leave answers empty, and the loop below dereferences each one.
    if (!result.complete) return result;
    std::vector<Cell> cells;
    for (std::size_t row = 0; row < rows.value(); ++row) {
        const Checked<planner::SampleSizeAnswer>& answer = *answers[row];
        // The rows are looked at in order, so the refusal is that of the first failing row,
        // whichever thread finished first. It replaces the whole table, good rows included.
        if (!answer.ok()) return Refusal{row_label(rows.value(), row, settings) + answer.message()};
        const planner::PointResult reached = planner::answer_result(questions[row], answer.value());
        cells.clear();
        planner::append_answer_cells(cells, questions[row], answer.value(), reached, set);
        result.table.add_row(cells);
    }
    return result;
}

// Taken from a default question, so the languages' default follows the planner's.
std::string_view default_bound() { return planner::bound_name(planner::SampleSizeQuestion{}.by); }

Checked<PlanResult> simulation_rows(const InputColumns& inputs,
                                    const SimulationArguments& arguments,
                                    const RowSettings& settings, const Watcher& watcher) {
    const Checked<std::size_t> rows = common_length(inputs);
    if (!rows.ok()) return rows.refusal();
    const Checked<std::uint64_t> reps =
        planner::read_replications("reps", typed_text(arguments.reps));
    if (!reps.ok()) return reps.refusal();
    // Read once, so every row is simulated with the same seed, also when none was given.
    const Checked<std::uint64_t> seed = planner::read_seed("seed", arguments.seed);
    if (!seed.ok()) return seed.refusal();
    const Checked<unsigned> threads = thread_count(settings);
    if (!threads.ok()) return threads.refusal();

    // Every design must be one that can be simulated before any is.
    std::vector<planner::PlanPoint> points(rows.value());
    std::vector<design::SolvedDesign> designs;
    designs.reserve(rows.value());
    for (std::size_t row = 0; row < rows.value(); ++row) {
        points[row] = row_point(inputs, row);
        const design::DesignSolution solution =
            design::solve_design(planner::design_of(points[row]));
        // The error is returned at the first undefined design, and past this test the solution can
        // be dereferenced.
        if (!solution.solved)
            return Refusal{row_label(rows.value(), row, settings) + solution.error};
        designs.push_back(*solution.solved);
    }
    const planner::SimulationSettings simulation{reps.value(), seed.value(), threads.value()};
    const planner::ColumnSet set = column_set(settings);
    PlanResult result{ResultTable(planner::simulation_columns(set))};
    result.complete = run_watched(
        [&](WorkState& state) {
            std::vector<Cell> cells;
            // The count starts anew from the finished rows: with 10,000 replications, row 2 begins
            // at 20,000 of the total passed to run_watched.
            for (std::size_t row = 0; row < designs.size(); ++row) {
                // The engine adds each finished block to `done`, which so
                // counts the replications of all rows.
                state.done.store(row * simulation.reps, std::memory_order_relaxed);
                const design::SimulationCounts counts = design::run_simulation(
                    design::make_simulation_plan(designs[row]), simulation.seed, simulation.reps,
                    simulation.threads, {&state.stop, &state.done});
                // The counts of a stopped row cover only part of its replications, so the row is
                // left out. The rows added before it stay in the table.
                if (state.stop.load(std::memory_order_relaxed)) return;
                const planner::SimulationResult simulated{
                    points[row],
                    planner::point_result(points[row], estimate_checked_power(points[row]),
                                          static_cast<float>(design::design_power(designs[row]))),
                    counts};
                // The table is filled as each row finishes, unlike in the other two verbs, so an
                // interrupted result can hold complete rows.
                cells.clear();
                planner::append_simulation_cells(cells, simulated, simulation, set);
                result.table.add_row(cells);
            }
        },
        rows.value() * simulation.reps, watcher);
    return result;
}

}  // namespace tarnek::bindings
