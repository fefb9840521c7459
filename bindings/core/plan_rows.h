// The planner's computing verbs for R and Python: rows of inputs that the
// language has already read (read_argument) and recycled or broadcast to one
// length, turned into the rows tarnek-plan writes for the same inputs, with
// the same columns and the same bits.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bindings/core/result_table.h"
#include "bindings/core/watched_work.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/plan_inputs.h"

namespace tarnek::bindings {

struct PlanResult {
    ResultTable table;
    bool complete = true;  // false: the watcher's interrupt stopped the work
};

// Every input in the planner's order (plan_inputs: r1 ... sd_population, then
// the design's own), each a column of singles widened to double.
using InputColumns = std::array<std::span<const double>, planner::plan_inputs.size()>;

// What every verb's call shares.
struct RowSettings {
    bool model_only = false;        // the model's columns alone, as --model-only
    std::optional<double> threads;  // none: every processor the process may use
    std::size_t first_index = 1;    // how rows are counted in a refusal
};

// tarnek-plan power: the inputs, the model's power, lower, upper, the
// design's power and the notes.
planner::Checked<PlanResult> power_rows(const InputColumns& inputs, const RowSettings& settings,
                                        const Watcher& watcher);

// tarnek-plan n, one question per row. The group sizes' columns are empty:
// the search sets them.
struct SampleSizeColumns {
    InputColumns inputs;
    std::span<const double> target;   // singles
    std::span<const std::string> by;  // "design", "estimate", "lower"
    std::span<const double> share1;   // the doubles as given, read again exactly
    std::span<const double> max_n;    // whole numbers
};

planner::Checked<PlanResult> sample_size_rows(const SampleSizeColumns& columns,
                                              const RowSettings& settings, const Watcher& watcher);

// What tarnek-plan n judges a target by when --by is not given.
std::string_view default_bound();

// tarnek-plan simulate's settings, shared by every row: the numbers as the
// language holds them (the seed as text, so that Python's 64-bit integers
// arrive whole), read here as the planner reads its options.
struct SimulationArguments {
    double reps = 10000.0;
    std::optional<std::string> seed;  // none: one is chosen
};

planner::Checked<PlanResult> simulation_rows(const InputColumns& inputs,
                                             const SimulationArguments& arguments,
                                             const RowSettings& settings, const Watcher& watcher);

}  // namespace tarnek::bindings
