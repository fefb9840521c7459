// Range restriction as truncation: the point c at which a standard normal cut
// to [-c, c] has a given standard deviation u < 1.
//
// With S(c) = sum over n >= 0 of c^(2n+1) / (2n+1)!! (all terms positive), the
// integral of the standard normal density over [0, c] is phi(c) S(c), and the
// variance of the normal cut to [-c, c] is 1 - c / S(c) = (S(c) - c) / S(c).
// That needs neither exp nor erf, only the four basic operations, so c is the
// same bits on every platform.
#pragma once

namespace tarnek::design {

// The variance of the standard normal cut to [-c, c], for c >= 0.
double truncated_normal_variance(double c);

// The c in (0, 10] whose truncated standard deviation is u, for 0 < u < 1,
// found by bisection to the last bit: the smallest c whose variance is not
// below u^2 (for a u of single precision, c stays below 6).
double truncation_point(double u);

}  // namespace tarnek::design
