/*
 * Splits a total into two group sizes by an exact share and writes such sizes into a plan point.
 */
#include "planner/inputs/group_sizes.h"

namespace tarnek::planner {

std::optional<GroupSizes> split_total(ExactDecimal share1, std::int64_t total) {
    const std::optional<std::int64_t> n1 = round_half_up_product(share1, total);
    // A total of 5 with share .5 gives 3 and 2, the odd one going to group 1.
    if (!n1 || *n1 < 2 || total - *n1 < 2) return std::nullopt;
    return GroupSizes{*n1, total - *n1};
}

PlanPoint with_groups(PlanPoint point, GroupSizes groups) {
    // Exact: both are below 2^24.
    point.n_group1 = static_cast<float>(groups.n1);
    point.n_group2 = static_cast<float>(groups.n2);
    return point;
}

}  // namespace tarnek::planner
