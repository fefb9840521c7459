// The smallest total N that reaches a target power: by the design's exact
// power (README.md, "The design"), or by the model's estimate or the lower
// bound of its interval. The groups follow group 1's share S:
// n1 = floor(S x N + 1/2) computed exactly from S's decimal text, n2 = N - n1,
// and only totals with both groups at least 2 count.
//
// The design's power rises with N at fixed shares, so that search gallops
// (doubling N) and then bisects. The model is not monotone in N everywhere
// (its rounding, and sin^2 past the top of the arc), so by the model every N
// is tried in turn from the smallest upwards.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "estimator/model/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/inputs/exact_decimal.h"
#include "planner/inputs/group_sizes.h"
#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/plan_settings.h"

namespace tarnek::planner {

struct SampleSizeQuestion {
    PlanPoint inputs;  // the group sizes are set for each N tried
    ExactDecimal share1{5, -1};
    float target = 0.8f;
    TargetBound by = TargetBound::design;
    std::int64_t max_n = default_max_n;
    // By the model: whether the design's power is found at the answer.
    bool with_design = true;
};

struct SizedEstimate {
    std::int64_t n = 0;
    GroupSizes groups;
    PowerEstimate estimate;  // the model's
    // The design's power at these groups; NaN where the design is undefined.
    float design_power = std::numeric_limits<float>::quiet_NaN();
};

struct SampleSizeAnswer {
    std::optional<SizedEstimate> reached;   // the first N that reaches the target
    std::optional<SizedEstimate> previous;  // N - 1, when its groups are both 2 or more
    // By the model: the first N (from the smallest upwards, up to the answer
    // or to max_n) whose bound is below that of the N tried before it;
    // nothing when the bound never falls on the way.
    std::optional<std::int64_t> first_fall;
    std::int64_t fall_count = 0;  // how many N had a lower bound than the N before
    float largest_fall = 0.0f;    // the largest such drop of the bound
};

// Any thread may call it: the inputs' correlations must have been checked.
// By the design it is refused, with the design's words, where the design is
// undefined; by the model the design's power is NaN there.
Checked<SampleSizeAnswer> find_sample_size(const SampleSizeQuestion& question);

}  // namespace tarnek::planner
