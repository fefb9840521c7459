// Exponential and logarithm from the four basic operations alone.
//
// The C library's exp and log differ between platforms in their last bits;
// these do not: every step is an IEEE-754 double addition, subtraction,
// multiplication or division (correctly rounded everywhere, no fused
// multiply-add) or an exact scaling by a power of two. They are accurate to a
// few units in the last place, which is all the normal transform and its
// tables need; what matters is that every build computes the same bits.
#pragma once

namespace tarnek::design {

// e^t. Finite for t in about [-708, 709]; gives 0 below and +inf above.
double portable_exp(double t);

// The natural logarithm of x > 0 (finite, normal or subnormal).
double portable_log(double x);

// cos x for |x| <= pi, by its Taylor series.
double portable_cos(double x);

}  // namespace tarnek::design
