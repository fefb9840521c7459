/*
 * Sums a series for the truncated variance and inverts it by bisection, relying on the variance
 * rising with c.
 */
#include "design/truncation.h"

namespace tarnek::design {

double truncated_normal_variance(double c) {
    // At 0 the quotient below would be 0 / 0.
    if (c == 0.0) return 0.0;
    const double c2 = c * c;
    double term = c;
    double beyond_first = 0.0;  // S(c) - c, summed without cancellation
    // For c = 1 the terms 1/3, 1/15, 1/105 and so on add up to 0.4107, giving 0.4107 / 1.4107 =
    // 0.291.
    for (int n = 1; n < 1000; ++n) {
        term = term * c2 / static_cast<double>(2 * n + 1);
        const double next = beyond_first + term;
        if (next == beyond_first) break;
        beyond_first = next;
    }
    return beyond_first / (c + beyond_first);
}

double truncation_point(double u) {
    const double target = u * u;
    double low = 0.0;
    double high = 10.0;
    if (truncated_normal_variance(high) < target) return high;
    for (;;) {
        const double mid = low + (high - low) / 2.0;
        // The midpoint meets an end once no double lies between them.
        if (mid <= low || mid >= high) return high;
        if (truncated_normal_variance(mid) < target) {
            low = mid;
        } else {
            high = mid;
        }
    }
}

}  // namespace tarnek::design
