#include "design/proportion_interval.h"

#include <algorithm>
#include <cmath>

namespace tarnek::design {

ProportionInterval wilson_interval(std::uint64_t successes, std::uint64_t trials) {
    // The upper 2.5 % point of the standard normal.
    constexpr double z = 1.959963984540054;
    const auto n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double scale = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / scale;
    const double half_width = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / scale;
    // With no success (or no failure) the bound is 0 (1) exactly; the
    // difference above leaves a rounding error of about 1e-18 there.
    const double lower = successes == 0 ? 0.0 : std::max(0.0, centre - half_width);
    const double upper = successes == trials ? 1.0 : std::min(1.0, centre + half_width);
    return {p, lower, upper};
}

}  // namespace tarnek::design
