// A decimal number held exactly, coefficient x 10^exponent, so that a range's
// values and a share's group sizes are computed without binary rounding: the
// steps of 0.1:0.3:0.1 are exactly .1, .2 and .3, as a person would type them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnek::planner {

struct ExactDecimal {
    std::int64_t coefficient = 0;
    int exponent = 0;
};

// Reads the decimal form a numeric prompt takes: an optional "-", digits with
// an optional point, an optional exponent ("E"/"e", optional sign, digits; a
// letter without digits means 10^0). Nothing when the text is of another form
// or needs more than 18 digits.
std::optional<ExactDecimal> parse_exact_decimal(std::string_view text);

// The same value with a smaller or equal exponent; nothing on overflow.
std::optional<std::int64_t> coefficient_at(ExactDecimal value, int exponent);

// The plain text a person types for the value: no exponent, no "0" before
// the point, no trailing zeros after it ("-.25", ".3", "60", "0").
std::string decimal_text(ExactDecimal value);

// floor(share x n + 1/2), exact; nothing on overflow.
std::optional<std::int64_t> round_half_up_product(ExactDecimal share, std::int64_t n);

}  // namespace tarnek::planner
