// The group sizes that --n with --share1 stand for in table and simulate:
// every pair of a total N (a list or range) and a share S of group 1 (a list
// or range), split as n1 = floor(S*N + 1/2), n2 = N - n1.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/inputs/checked.h"
#include "planner/inputs/group_sizes.h"

namespace tarnek::planner {

// The texts of --n and --share1; without --n the sizes are --n1 and --n2.
struct GroupAxisTexts {
    std::optional<std::string> totals;
    std::string shares = ".5";

    bool by_total() const { return totals.has_value(); }
};

// The pairs are held in memory, as an axis's values are.
inline constexpr std::size_t max_group_pairs = 10'000'000;

// How many (N, share) pairs the texts stand for, counted without making them;
// refused when a text is malformed or there are more than max_group_pairs.
Checked<std::size_t> group_pair_count(std::string_view n_text, std::string_view share_text);

// The sizes of every (N, share) pair, N varying slower; refused when a text
// is bad or a split leaves a group below 2.
Checked<std::vector<GroupSizes>> group_axis(std::string_view n_text, std::string_view share_text);

}  // namespace tarnek::planner
