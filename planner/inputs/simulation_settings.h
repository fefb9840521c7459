// Readers for the settings of a simulation, shared by the simulate verb and
// curve --simulate: the number of replications, the seed (or one chosen when
// none is given) and the test's level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "planner/inputs/checked.h"

namespace tarnek::planner {

// A whole number from 1 to 10^12.
Checked<std::uint64_t> read_replications(std::string_view label, const std::string& text);

// A whole number from 0 to 2^63 - 1 (it is written as a 64-bit signed
// number); without a text, one below 10^9 is chosen at random.
Checked<std::uint64_t> read_seed(std::string_view label, const std::optional<std::string>& text);

// A level above 0 and below 1, read as a decimal number.
Checked<double> read_alpha(std::string_view label, const std::string& text);

}  // namespace tarnek::planner
