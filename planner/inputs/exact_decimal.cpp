/*
 * Reads decimal text into an integer coefficient and a power of ten, rescales and prints such
 * values, and multiplies one by an integer with halves rounded up. The arithmetic stays in
 * integers, with power_of_ten supplying the scales and floor_divide the final rounding. A scale or
 * product that does not fit gives nothing, not a wrapped number. The functions share no state.
 */
#include "planner/inputs/exact_decimal.h"

#include <algorithm>
#include <cstdlib>

namespace tarnek::planner {
namespace {

constexpr int max_digits = 18;  // 10^18 - 1 still fits an int64

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::int64_t> power_of_ten(int count) {
    if (count < 0 || count > max_digits) return std::nullopt;
    std::int64_t result = 1;
    for (int i = 0; i < count; ++i) result *= 10;
    return result;
}

// floor(a / b) for b > 0.
std::int64_t floor_divide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // Integer division truncates toward zero, so a negative inexact quotient is one too high: -7 /
    // 2 gives -3, corrected to -4.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

std::optional<ExactDecimal> parse_exact_decimal(std::string_view text) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    std::int64_t coefficient = 0;
    int digits = 0;
    int fraction_digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
        } else if (is_digit(c)) {
            // For ".05" the zero only raises fraction_digits to 1, then the 5 makes it 2, giving 5
            // x 10^-2.
            if (coefficient == 0 && c == '0') {
                if (point) ++fraction_digits;  // a leading zero adds no digit
                continue;
            }
            // Checked before the multiply, so the coefficient stays below 10^18 and cannot
            // overflow. Trailing zeros count toward the limit.
            if (++digits > max_digits) return std::nullopt;
            coefficient = coefficient * 10 + (c - '0');
            if (point) ++fraction_digits;
        } else {
            break;
        }
    }
    int exponent = 0;
    if (at < text.size()) {
        if (text[at] != 'E' && text[at] != 'e') return std::nullopt;
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            exponent_negative = text[at] == '-';
            ++at;
        }
        for (; at < text.size(); ++at) {
            // The bound is tested before each digit is added, so the exponent never passes 10009
            // and the int cannot overflow.
            if (!is_digit(text[at]) || exponent > 1000) return std::nullopt;
            exponent = exponent * 10 + (text[at] - '0');
        }
        if (exponent_negative) exponent = -exponent;
    }
    // "1.5e3" arrives here as coefficient 15, exponent 3 and one fraction digit, and becomes 15 x
    // 10^2.
    return ExactDecimal{negative ? -coefficient : coefficient, exponent - fraction_digits};
}

std::optional<std::int64_t> coefficient_at(ExactDecimal value, int exponent) {
    if (value.coefficient == 0) return 0;
    // 3 x 10^-1 at exponent -3 is scaled by 10^2 to 300. A target above the value's own exponent
    // makes the count negative and gives nothing.
    const auto scale = power_of_ten(value.exponent - exponent);
    if (!scale) return std::nullopt;
    std::int64_t result = 0;
    if (__builtin_mul_overflow(value.coefficient, *scale, &result)) return std::nullopt;
    return result;
}

std::string decimal_text(ExactDecimal value) {
    if (value.coefficient == 0) return "0";
    std::string digits = std::to_string(std::llabs(value.coefficient));
    std::string text = value.coefficient < 0 ? "-" : "";
    if (value.exponent >= 0)
        return text + digits + std::string(static_cast<std::size_t>(value.exponent), '0');

    const auto fraction_length = static_cast<std::size_t>(-value.exponent);
    // Zeros fill the places after the point: 5 x 10^-3 becomes "005", so whole is empty and the
    // text is ".005".
    if (digits.size() < fraction_length) digits.insert(0, fraction_length - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - fraction_length);
    std::string fraction = digits.substr(digits.size() - fraction_length);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text += whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::optional<std::int64_t> round_half_up_product(ExactDecimal share, std::int64_t n) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(share.coefficient, n, &product)) return std::nullopt;
    if (share.exponent >= 0) {
        const auto scale = power_of_ten(share.exponent);
        std::int64_t result = 0;
        if (!scale || __builtin_mul_overflow(product, *scale, &result)) return std::nullopt;
        return result;
    }
    // floor(product / d + 1/2) = floor((2 product + d) / 2d) with d = 10^-exponent.
    const auto d = power_of_ten(-share.exponent);
    if (!d || *d > std::int64_t{1} << 61) return std::nullopt;
    std::int64_t twice = 0;
    if (__builtin_mul_overflow(product, 2, &twice) || __builtin_add_overflow(twice, *d, &twice))
        return std::nullopt;
    // A share of .25 with n = 10 has product 250 and d = 100, so (500 + 100) / 200 gives 3, the
    // 2.5 rounded up.
    return floor_divide(twice, 2 * *d);
}

}  // namespace tarnek::planner
