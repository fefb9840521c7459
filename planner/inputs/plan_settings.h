// Readers for the planner's own settings, each read first as a typed answer
// (the same entry check as an input) and then tested for its range: the
// share of group 1, the target power, the bound it is judged by, and the
// largest N to try.
#pragma once

#include <cstdint>
#include <string_view>

#include "planner/inputs/checked.h"
#include "planner/inputs/exact_decimal.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

// What a target power is judged by: the design's exact power, the model's
// estimate or its interval's lower bound.
enum class TargetBound { design, estimate, lower };

inline constexpr std::int64_t default_max_n = 100000;
inline constexpr std::int64_t largest_max_n = 16777216;  // 2^24: every N is exact in single

// A decimal number above 0 and below 1, kept exactly for the group split.
Checked<ExactDecimal> read_share(std::string_view label, std::string_view text);

// A power above 0 and at most 1.
Checked<float> read_target(std::string_view label, std::string_view text);

// "design", "estimate" or "lower".
Checked<TargetBound> read_bound(std::string_view label, std::string_view text);
std::string_view bound_name(TargetBound by);

// A whole number from 4 to 2^24.
Checked<std::int64_t> read_max_n(std::string_view label, std::string_view text);

// A total sample size: a whole number from 4 to 2^24.
Checked<TypedValue> read_total(std::string_view label, std::string_view text);

}  // namespace tarnek::planner
