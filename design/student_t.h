// Student's t quantile, the one distribution the design's tests need by name.
#pragma once

namespace tarnek::design {

// The upper `tail` point of Student's t with `df` degrees of freedom, by
// Boost.Math, computed in long double (Boost's default for double) and
// rounded once: the last bits of the C libraries' long double functions
// differ between platforms, but rarely enough to change the rounded double.
// NaN where Boost refuses (never for 0 < tail < 1, df >= 1).
double t_quantile_upper(double df, double tail);

}  // namespace tarnek::design
