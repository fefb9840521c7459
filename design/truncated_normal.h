// The moments of a standard normal cut to a window [low, high]: what range
// restriction leaves of a group's X, in its own standard units.
//
// They are integrals of exp(-x^2 / 2) over the window, taken by Gauss-Legendre
// panels with portable_exp, so that they are the same bits on every platform
// (the simulation's plan is built from them). The density is scaled to 1 at
// the window's point nearest 0 and the window clipped where it has fallen
// below e^-40 of that, so a window far out in a tail is as exact as one in
// the middle; panels are placed so that the density falls by e^-2 across
// each, which 12 nodes integrate to about the last bit.
#pragma once

namespace tarnek::design {

struct TruncatedMoments {
    // The window's probability divided by phi(nearest), nearest being the
    // window's point closest to 0: representable however far out it lies.
    double mass_over_density = 0.0;
    double nearest = 0.0;
    double mean = 0.0;
    double variance = 0.0;
    double third = 0.0;   // third central moment
    double fourth = 0.0;  // fourth central moment
    double sixth = 0.0;   // sixth central moment
};

// For low < high; either may be infinite.
TruncatedMoments truncated_moments(double low, double high);

}  // namespace tarnek::design
