#include "console/number_text.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace tarnek {
namespace {

// A non-zero finite value rounded to seven significant digits: d1 ... d7
// with d1 != 0, the decimal exponent, and how many digits remain once the
// trailing zeros are dropped.
struct SevenDigits {
    std::array<char, 7> digits{};
    int exponent = 0;
    int significant = 0;
};

// std::to_chars with a precision rounds the exact binary value to nearest,
// ties to even (the same digits as the "% .6E" template of printf), and
// unlike printf it ignores the locale's decimal point.
SevenDigits round_to_seven_digits(float magnitude) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                            std::chars_format::scientific, 6);
    assert(error == std::errc{});
    // The text reads d.dddddde[+-]xx: digits at 0 and 2-7, sign at 9.
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    SevenDigits result;
    result.digits[0] = text[0];
    for (std::size_t k = 1; k < 7; ++k) result.digits[k] = text[k + 1];
    std::from_chars(text.data() + 10, text.data() + text.size(), result.exponent);
    if (text[9] == '-') result.exponent = -result.exponent;
    result.significant = 7;
    while (result.significant > 0 &&
           result.digits[static_cast<std::size_t>(result.significant - 1)] == '0')
        --result.significant;
    return result;
}

std::string_view leading(const SevenDigits& d, int count) {
    return {d.digits.data(), static_cast<std::size_t>(count)};
}

}  // namespace

// NaN and the infinities have no digits; they are written as printf's
// exponent form writes them: " NAN" (always with the space, whatever the sign
// bit, since the sign of a NaN means nothing to the reader), " INF" and
// "-INF". NaN is what the result lines show for degenerate entries.
std::string format_single(float value) {
    if (std::isnan(value)) return " NAN";
    const char sign = std::signbit(value) ? '-' : ' ';
    std::string text(1, sign);
    if (std::isinf(value)) return text + "INF";
    if (value == 0.0f) return " 0";

    const SevenDigits d = round_to_seven_digits(std::fabs(value));
    const int e = d.exponent;
    const int n = d.significant;
    if (e <= 6 && e - n >= -8) {
        if (e >= 0) {
            if (n <= e + 1) {
                text += leading(d, n);
                text.append(static_cast<std::size_t>(e + 1 - n), '0');
            } else {
                text += leading(d, e + 1);
                text += '.';
                text.append(d.digits.data() + e + 1, static_cast<std::size_t>(n - e - 1));
            }
        } else {
            text += '.';
            text.append(static_cast<std::size_t>(-e - 1), '0');
            text += leading(d, n);
        }
        return text;
    }
    text += d.digits[0];
    if (n >= 2) {
        text += '.';
        text.append(d.digits.data() + 1, static_cast<std::size_t>(n - 1));
    }
    text += 'E';
    text += e >= 0 ? '+' : '-';
    const int magnitude = std::abs(e);
    if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

}  // namespace tarnek
