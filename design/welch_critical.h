// The Welch test's critical value, which depends on the data through its
// Welch-Satterthwaite degrees of freedom: with a_g = s_g^2 / S_g and
// w = a_1 / (a_1 + a_2),
//   df(w) = 1 / (w^2 / (n1 - 2) + (1 - w)^2 / (n2 - 2)),
// between min(n1, n2) - 2 and N - 4. The log of the t quantile at df(w) is
// smooth in w on [0, 1], so it is kept as a Chebyshev series of
// `welch_terms` terms, fitted once per design from Boost's quantiles: every
// replication of a simulation and every node of the exact power then costs
// a few dozen operations. The series is within 1e-9 (relative) of the
// quantile for groups of 3 to 10^9 and alpha down to .001, and it is made
// of the four operations, portable_exp and portable_cos, so a simulation
// takes the same decisions on every platform.
#pragma once

#include <array>
#include <cstddef>

namespace tarnek::design {

inline constexpr std::size_t welch_terms = 24;

class WelchCritical {
public:
    WelchCritical() = default;
    // For groups of n1, n2 >= 3 and the upper `tail` point (alpha or alpha / 2).
    WelchCritical(double n1, double n2, double tail);

    // The critical value for a_1 = share * (a_1 + a_2).
    double operator()(double share) const;

    // The degrees of freedom at that share.
    double degrees_of_freedom(double share) const {
        const double other = 1.0 - share;
        return 1.0 / (share * share / df1_ + other * other / df2_);
    }

private:
    double df1_ = 1.0;  // n1 - 2
    double df2_ = 1.0;  // n2 - 2
    std::array<double, welch_terms> coefficient_{};
};

}  // namespace tarnek::design
