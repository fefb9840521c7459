#include "design/portable_math.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarnek::design {
namespace {

// ln 2 split so that k * ln2_high is exact for |k| < 2^11 (Cody and Waite).
constexpr double ln2_high = 0x1.62e42fee00000p-1;
constexpr double ln2_low = 0x1.a39ef35793c76p-33;
constexpr double inverse_ln2 = 0x1.71547652b82fep0;

// 1 / n! for n = 0 .. 14, each rounded once to double.
constexpr std::array<double, 15> inverse_factorials = [] {
    std::array<double, 15> c{};
    double factorial = 1.0;  // exact: 14! < 2^53
    for (std::size_t n = 0; n < c.size(); ++n) {
        if (n > 0) factorial = factorial * static_cast<double>(n);
        c[n] = 1.0 / factorial;
    }
    return c;
}();

}  // namespace

double portable_exp(double t) {
    if (t < -745.0) return 0.0;
    if (t > 710.0) return HUGE_VAL;
    // t = k ln 2 + r with |r| <= ln 2 / 2; floor and ldexp are exact.
    const double k = std::floor(t * inverse_ln2 + 0.5);
    const double r = (t - k * ln2_high) - k * ln2_low;
    // Taylor series of e^r to r^14 / 14!, whose first omitted term is below
    // 2^-60 for |r| <= ln 2 / 2, by Estrin's scheme: pairs of terms first,
    // so that the steps do not all wait on each other.
    const auto& c = inverse_factorials;
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double p01 = c[0] + c[1] * r, p23 = c[2] + c[3] * r;
    const double p45 = c[4] + c[5] * r, p67 = c[6] + c[7] * r;
    const double p89 = c[8] + c[9] * r, p1011 = c[10] + c[11] * r;
    const double p1213 = c[12] + c[13] * r;
    const double p0_3 = p01 + p23 * r2, p4_7 = p45 + p67 * r2;
    const double p8_11 = p89 + p1011 * r2, p12_14 = p1213 + c[14] * r2;
    const double sum = (p0_3 + p4_7 * r4) + (p8_11 + p12_14 * r4) * r8;
    const int power = static_cast<int>(k);
    if (power > -1022 && power < 1024) {
        // 2^k built from its bits: exact, and cheaper than ldexp.
        const auto bits = static_cast<std::uint64_t>(power + 1023) << 52;
        return sum * std::bit_cast<double>(bits);
    }
    // The scaling in two steps keeps the intermediate in range when the
    // result is subnormal.
    return std::ldexp(std::ldexp(sum, power / 2), power - power / 2);
}

double portable_log(double x) {
    // x = m 2^e with m in [sqrt(1/2), sqrt(2)); frexp and ldexp are exact.
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < 0x1.6a09e667f3bcdp-1) {
        m = m * 2.0;
        e = e - 1;
    }
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m - 1)/(m + 1),
    // |s| <= 0.1716; to s^27 the first omitted term is below 2^-70.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double series = 0.0;
    for (int n = 27; n >= 3; n -= 2) series = (series + 1.0 / static_cast<double>(n)) * s2;
    const double log_m = 2.0 * s + 2.0 * s * series;
    const double ed = static_cast<double>(e);
    return ed * ln2_high + (log_m + ed * ln2_low);
}

double portable_cos(double x) {
    // 1 - x^2 / 2! (1 - x^2 / (3 4) (1 - ...)) to x^44 / 44!, whose first
    // omitted term is below 2^-60 for |x| <= pi.
    const double x2 = x * x;
    double sum = 1.0;
    for (int k = 22; k >= 1; --k) sum = 1.0 - x2 / static_cast<double>((2 * k - 1) * (2 * k)) * sum;
    return sum;
}

}  // namespace tarnek::design
