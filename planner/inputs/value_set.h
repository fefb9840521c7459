// The values one option stands for in a table or a curve: a single text, a
// list "a,b,c", or a range "from:to:step" (items of a list may be ranges).
// A range's values are from + k x step computed exactly in decimal and then
// read as typed text, so 0.1:0.3:0.1 gives the three texts .1, .2 and .3.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "planner/inputs/checked.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

using ValueReader =
    std::function<Checked<TypedValue>(std::string_view label, std::string_view text)>;

inline constexpr std::size_t max_values_per_option = 10'000'000;

// `default_step` is used for a range "from:to" without a step; without one
// such a range is refused.
Checked<std::vector<TypedValue>> read_value_set(std::string_view label, std::string_view text,
                                                const ValueReader& reader,
                                                std::optional<std::string_view> default_step = {});

}  // namespace tarnek::planner
