// The power model: the estimated power of a moderated multiple regression to
// detect a two-group moderator, with its 95% interval, computed in exact
// single and double precision. This library has no dependencies and no side
// effects; the window's model, whose steps report to its run control, is
// built on the same steps in estimator/guarded_power_model.h.
#pragma once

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

// The estimate for inputs whose three correlations have been checked to lie
// above -1 and at most 1; any thread may call it. For such inputs it gives
// the bits of the window's model. Only the window has an answer for another
// correlation (error 5 and a Fisher z of 0), so a caller refuses it first.
PowerEstimate estimate_checked_power(const PowerInputs& inputs);

}  // namespace tarnek
