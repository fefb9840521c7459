// The two group sizes a total N stands for, given group 1's share S:
// n1 = floor(S x N + 1/2) computed exactly from S's decimal text, n2 = N - n1;
// only totals with both groups at least 2 count.
#pragma once

#include <cstdint>
#include <optional>

#include "planner/inputs/exact_decimal.h"
#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {

struct GroupSizes {
    std::int64_t n1 = 0;
    std::int64_t n2 = 0;
};

// The two group sizes for a total, or nothing when either is below 2.
std::optional<GroupSizes> split_total(ExactDecimal share1, std::int64_t total);

// The point for a total with these group sizes.
PlanPoint with_groups(PlanPoint point, GroupSizes groups);

}  // namespace tarnek::planner
