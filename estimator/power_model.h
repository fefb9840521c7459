// The power model: the estimated power of a moderated multiple regression to
// detect a two-group moderator, with its 95% interval, as a fixed sequence of
// numbered steps in exact single and double precision.
#pragma once

#include <cstdint>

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

// Called after each step with its source line number.
using StepHook = void (*)(std::uint32_t line);

inline void ignore_step(std::uint32_t /*line*/) {}

PowerEstimate estimate_power(const PowerInputs& inputs, StepHook after_step = ignore_step);

}  // namespace tarnek
