// The power model: the estimated power of a moderated multiple regression to
// detect a two-group moderator, with its 95% interval, as a fixed sequence of
// numbered steps in exact single and double precision.
//
// Every stored value is single precision. A "double" step widens its single
// operands exactly, computes in double and rounds once when it stores; the
// code spells each widening and each rounding out.
#pragma once

#include <cstdint>
#include <span>

namespace tarnek {

// The seven values the user types, in the order they are asked for.
struct PowerInputs {
    float r_xy_group1 = 0.0f;
    float r_xy_group2 = 0.0f;
    float r_xz = 0.0f;
    float n_group1 = 0.0f;
    float n_group2 = 0.0f;
    float sd_x_sample = 0.0f;
    float sd_x_population = 0.0f;
};

struct PowerEstimate {
    float power = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
};

// Everything the steps read and write. After its centring step a predictor's
// name denotes the centred value.
struct PowerWork {
    PowerInputs inputs;
    float z_group1 = 0.0f;
    float z_group2 = 0.0f;
    float z_gap = 0.0f;
    float z_xz = 0.0f;
    float sd_ratio = 0.0f;
    float n_total = 0.0f;
    float share_group1 = 0.0f;
    float gap_ratio = 0.0f;
    float total_ratio = 0.0f;
    float xz_ratio = 0.0f;
    float share_ratio = 0.0f;
    float gap_total = 0.0f;
    float share_gap = 0.0f;
    float xz_gap = 0.0f;
    float share_total = 0.0f;
    float share_xz = 0.0f;
    float arc_power = 0.0f;
    float arc_upper = 0.0f;
    float arc_lower = 0.0f;
    PowerEstimate estimate;
};

// One numbered step. A limiting step has a test: it runs, and is reported to
// the hook, only when the test holds, and then the hook hears of it twice,
// after the test and after the assignment.
struct PowerStep {
    std::uint32_t line;
    void (*compute)(PowerWork&);
    bool (*holds)(const PowerWork&);  // nullptr for an ordinary step
};

// The steps in the order they run.
std::span<const PowerStep> power_steps();

// Called after each step with its source line number.
using StepHook = void (*)(std::uint32_t line);

inline void ignore_step(std::uint32_t /*line*/) {}

// Runs `steps` in order on `work`, telling the hook after each step (a
// limiting step only when its test holds, and then twice).
void run_power_steps(PowerWork& work, StepHook after_step,
                     std::span<const PowerStep> steps = power_steps());

// Runs every step in order on the inputs, and gives every value they stored.
PowerWork compute_power_work(const PowerInputs& inputs, StepHook after_step = ignore_step);

// The results of every step. The only side effect is the error 5 that the
// Fisher transform's guarded logarithm may record.
PowerEstimate estimate_power(const PowerInputs& inputs, StepHook after_step = ignore_step);

// The same steps with the plain logarithm and no hook, for callers on any
// thread: it records nothing and touches no shared state. For correlations
// above -1 and at most 1 it gives the bits of estimate_power; a caller refuses
// any other correlation first, since only the window has an answer for it
// (error 5 and a Fisher z of 0).
PowerEstimate estimate_power_unguarded(const PowerInputs& inputs);

}  // namespace tarnek
