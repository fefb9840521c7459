/*
 * Solves the layer edges from the base upward, once, then turns them into the per-layer scales,
 * limits and heights that standard_normal reads.
 */
#include "design/normal_variate.h"

#include <cmath>

namespace tarnek::design {
namespace {

constexpr double two_to_52 = 0x1.0p52;

double density_shape(double x) { return portable_exp(-0.5 * x * x); }

ZigguratTables build_tables() {
    using T = ZigguratTables;
    std::array<double, T::layers + 1> x{};
    x[0] = T::v / density_shape(T::r);
    x[1] = T::r;
    for (std::size_t i = 1; i + 1 < T::layers; ++i) {
        const double above = density_shape(x[i]) + T::v / x[i];
        // Inverts f, as y = exp(-x^2 / 2) gives x = sqrt(-2 ln y); each edge needs the one before
        // it.
        x[i + 1] = std::sqrt(-2.0 * portable_log(above));
    }
    // Makes inner_limit[255] zero, so a candidate in the top layer always goes to the wedge test.
    x[T::layers] = 0.0;

    T tables;
    for (std::size_t i = 0; i < T::layers; ++i) {
        tables.width_per_step[i] = x[i] / two_to_52;
        tables.inner_limit[i] =
            static_cast<std::uint64_t>(std::floor(two_to_52 * (x[i + 1] / x[i])));
        tables.height[i] = density_shape(x[i]);
    }
    tables.height[T::layers] = 1.0;
    return tables;
}

}  // namespace

const ZigguratTables& ziggurat_tables() {
    static const ZigguratTables tables = build_tables();
    return tables;
}

}  // namespace tarnek::design
