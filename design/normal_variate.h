// Standard normal variates by the ziggurat method of Marsaglia and Tsang
// (2000) with 256 layers, written out here so that its algorithm, and with it
// every variate, is fixed on every platform.
//
// The area under f(x) = exp(-x^2 / 2), x >= 0, is cut into 256 pieces of equal
// area v: a base made of the rectangle [0, r] x [0, f(r)] and the tail beyond
// r, and 255 rectangles stacked on it. Rectangle i (1 .. 255) spans
// [0, x_i] x [f(x_i), f(x_{i+1})], with x_1 = r, f(x_{i+1}) = f(x_i) + v / x_i
// and x_256 = 0. The base is treated as a rectangle of width x_0 = v / f(r).
//
// One 64-bit word gives the layer (its low 8 bits), the sign (bit 8) and a
// 52-bit uniform j (bits 12 to 63), which never overlap. The candidate is
// x = j / 2^52 * x_i; it lies under the curve for sure, and is taken, when
// x < x_{i+1} (about 99 % of draws). Otherwise rectangle i tests a uniform
// height against f(x), and the base draws from the tail by Marsaglia's
// exponential method; a refused candidate starts again with a new word.
// The tables and f use portable_exp and portable_log, so they too are the
// same bits everywhere.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "design/portable_math.h"
#include "design/random_stream.h"

namespace tarnek::design {

struct ZigguratTables {
    static constexpr int layers = 256;
    // r and v for 256 layers (Marsaglia and Tsang).
    static constexpr double r = 3.6541528853610088;
    static constexpr double v = 4.92867323399e-3;

    // x_i / 2^52: turns the 52-bit uniform into a candidate in layer i.
    std::array<double, layers> width_per_step{};
    // floor(2^52 x_{i+1} / x_i): a uniform below it is under the curve.
    std::array<std::uint64_t, layers> inner_limit{};
    // f(x_i), and f(x_256) = 1 at the end.
    std::array<double, layers + 1> height{};
};

// Built once, on first use, by a thread-safe local static.
const ZigguratTables& ziggurat_tables();

// The tail beyond r by Marsaglia's method: a variate of the standard normal
// given X > r.
inline double normal_tail(Xoshiro256& random) {
    constexpr double r = ZigguratTables::r;
    for (;;) {
        const double a = -portable_log(random.next_open_unit()) / r;
        const double b = -portable_log(random.next_open_unit());
        if (b + b > a * a) return r + a;
    }
}

// The draws beyond the fast path: the tail for the base, the wedge test for
// rectangle `layer`. Returns true and sets `result` when the candidate is
// taken. Inline with the rest, so that the generator's state can stay in
// registers throughout.
inline bool ziggurat_slow_path(Xoshiro256& random, const ZigguratTables& tables, int layer,
                               double x, double& result) {
    if (layer == 0) {
        result = normal_tail(random);
        return true;
    }
    const auto i = static_cast<std::size_t>(layer);
    const double low = tables.height[i];
    const double y = low + random.next_unit() * (tables.height[i + 1] - low);
    if (y < portable_exp(-0.5 * x * x)) {
        result = x;
        return true;
    }
    return false;
}

// One standard normal variate; the fast path is inline.
[[gnu::always_inline]] inline double standard_normal(Xoshiro256& random,
                                                     const ZigguratTables& tables) {
    for (;;) {
        const std::uint64_t word = random.next();
        const auto layer = static_cast<std::size_t>(word & 0xff);
        const std::uint64_t j = word >> 12;
        // Bit 8 moved to the sign bit: the sign is set without a branch that
        // would be mispredicted half of the time.
        const std::uint64_t sign = (word & 0x100) << 55;
        // j < 2^52: through a signed integer the conversion is one instruction.
        const double x =
            static_cast<double>(static_cast<std::int64_t>(j)) * tables.width_per_step[layer];
        double result = x;
        if (j < tables.inner_limit[layer] ||
            ziggurat_slow_path(random, tables, static_cast<int>(layer), x, result)) {
            return std::bit_cast<double>(std::bit_cast<std::uint64_t>(result) ^ sign);
        }
    }
}

}  // namespace tarnek::design
