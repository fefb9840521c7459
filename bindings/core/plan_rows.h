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

#include "bindings/core/result_table.h"
#include "bindings/core/watched_work.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/plan_inputs.h"

namespace tarnek::bindings {

struct PlanResult {
    ResultTable table;
    bool complete = true;  // false: the watcher's interrupt stopped the work
};

// The seven inputs in the planner's order (r1, r2, rxz, n1, n2, sd_sample,
// sd_population), each a column of singles widened to double.
// The design's own inputs (alpha, sided) keep their defaults.
using InputColumns = std::array<std::span<const double>, planner::model_input_count>;

// tarnek-plan power: the inputs, power, lower, upper.
planner::Checked<PlanResult> power_rows(const InputColumns& inputs, const Watcher& watcher);

// tarnek-plan n, one question per row. The group sizes' columns are empty:
// the search sets them.
struct SampleSizeColumns {
    InputColumns inputs;
    std::span<const double> target;   // singles
    std::span<const std::string> by;  // "estimate", "lower"
    std::span<const double> share1;   // the doubles as given, read again exactly
    std::span<const double> max_n;    // whole numbers
};

planner::Checked<PlanResult> sample_size_rows(const SampleSizeColumns& columns,
                                              const Watcher& watcher);

// What tarnek-plan n judges a target by when --by is not given.
std::string_view default_bound();

// tarnek-plan simulate's settings, shared by every row: the numbers as the
// language holds them (the seed as text, so that Python's 64-bit integers
// arrive whole), read here as the planner reads its options.
struct SimulationArguments {
    double reps = 10000.0;
    std::optional<std::string> seed;  // none: one is chosen
    double alpha = 0.05;
    std::optional<double> threads;  // none: every processor the process may use
    std::size_t first_index = 1;    // how rows are counted in a refusal
};

planner::Checked<PlanResult> simulation_rows(const InputColumns& inputs,
                                             const SimulationArguments& arguments,
                                             const Watcher& watcher);

}  // namespace tarnek::bindings
