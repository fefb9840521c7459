// The design's exact power: the probability that the test rejects, computed
// rather than simulated (README.md, "The design").
//
// Given X, the test is normal theory: in group g the slope b_g is normal
// about beta_g with variance sigma_g^2 / S_g (S_g the group's sum of squares
// of X about its mean, sigma_g^2 its error variance) and SSE_g is
// sigma_g^2 chi^2(n_g - 2), all independent. Rejection depends on X only
// through S_1 and S_2, so the power is the expectation over S_1, S_2 of the
// conditional power, and that one an expectation over the two chi-squares
// of the residuals of a normal distribution function. Written with
// A = chi^2(n1 - 2), B = chi^2(n2 - 2), Q = A + B ~ chi^2(N - 4) and
// F = A / Q ~ Beta((n1 - 2) / 2, (n2 - 2) / 2) independent of Q, the pooled
// residual sum of squares is Q (sigma_1^2 F + sigma_2^2 (1 - F)), and
//   power = E over S_1, S_2, F, Q of
//           Phi((delta - k sqrt(lambda Q)) / tau) [+ Phi((-delta - ...) / tau)]
// with delta = beta_2 - beta_1, tau^2 = sigma_1^2 / S_1 + sigma_2^2 / S_2,
// k = t_crit sqrt((1 / S_1 + 1 / S_2) / (N - 4)), lambda = sigma_1^2 F +
// sigma_2^2 (1 - F) (the second term for the two-sided test). Each of the
// four expectations is a Gauss rule for its distribution.
//
// Without restriction S_g = sigma_w^2 chi^2(n_g - 1) exactly. Under
// truncation S_g is not closed form; it is taken as the gamma distribution
// with S_g's exact mean and variance, (n - 1) v and
// (n - 1) ((n - 1) mu_4 - (n - 3) v^2) / n from the truncated normal's
// variance v and fourth central moment mu_4.
//
// Error bound: the quadrature is converged to below 1e-6 for every design
// with N <= 10^6 (checked against rules of twice the nodes); without
// restriction that is the whole error. With restriction the moment-matched
// S_g adds at most 3e-4 (measured against the conditional expectation over
// simulated S_g for groups of 4 to 2000 cases at u down to .05); see
// README.md for the table against simulation. With equal error variances and
// equal slopes the power is alpha exactly (the t statistic is then t(N - 4)
// whatever X is) and returned as such.
#pragma once

#include "design/design.h"

namespace tarnek::design {

// The rejection probability of the design's test, in [0, 1].
double design_power(const SolvedDesign& design);

// The number of nodes of each Gauss rule; the default is what the error
// bound above is stated for (larger rules only check convergence).
struct PowerRules {
    int sums_of_squares = 12;  // for S_1 and S_2 each
    int share = 8;             // for F
    int chi_square = 12;       // for Q
};
double design_power(const SolvedDesign& design, const PowerRules& rules);

// The upper `tail` point of Student's t with `df` degrees of freedom.
double t_quantile_upper(double df, double tail);

}  // namespace tarnek::design
