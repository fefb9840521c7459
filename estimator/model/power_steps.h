// The power model as a fixed sequence of numbered steps, for the models built
// on it (the checked one here, the window's guarded one in estimator/) and
// for the tests that look at every value a step stores. Not for other users:
// they call estimate_checked_power or the window's estimate_power.
//
// Every stored value is single precision. A "double" step widens its single
// operands exactly, computes in double and rounds once when it stores; the
// code spells each widening and each rounding out.
#pragma once

#include <cstdint>
#include <span>

#include "estimator/model/power_model.h"

namespace tarnek {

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

// Called after each step with its source line number.
using StepHook = void (*)(std::uint32_t line);

inline void ignore_step(std::uint32_t /*line*/) {}

// Runs `steps` in order on `work`, telling the hook after each step (a
// limiting step only when its test holds, and then twice).
void run_power_steps(PowerWork& work, StepHook after_step, std::span<const PowerStep> steps);

}  // namespace tarnek
