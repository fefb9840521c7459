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
// The Welch test takes the two chi-squares one by one, since its critical
// value depends on their ratio (WelchCritical).
//
// Without restriction S_g = sigma_w^2 chi^2(n_g - 1) exactly. Under
// truncation S_g is not closed form; it is taken as the gamma distribution
// with S_g's exact mean and variance, tilted to S_g's exact third cumulant
// (sum_of_squares_rule in the source gives the formulas).
//
// Error bound (README.md, "The design", has the validation table): the
// quadrature is converged to 2e-5 for every design and to 1e-6 for groups of
// 4 or more (rules of twice the nodes agree), for the Welch test to 1e-5
// for groups of 4 or more and 1.5e-4 with a group of 3; without restriction
// that is the whole error. Under restriction the moment-matched S_g adds up to about
// 1.5e-4 for groups of 3 or more and 6e-4 for groups of 2 (measured against
// the conditional expectation over simulated S_g, 10^5 replications, for
// groups of 2 to 150 at u = .05 to .6). With equal error variances and equal
// slopes the pooled test's power is alpha exactly (its t is then t(N - 4)
// whatever X is) and returned as such. No exception
// leaves these functions; a failure of Boost's t quantile gives NaN.
#pragma once

#include <array>
#include <vector>

#include "design/design.h"
#include "design/gauss_rule.h"
#include "design/welch_critical.h"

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

// The power given X, through the two groups' sums of squares S_1, S_2 (the
// two inner expectations above); design_power is its expectation over S_1
// and S_2. For checking that expectation against simulated S_g.
class ConditionalPower {
public:
    explicit ConditionalPower(const SolvedDesign& design, const PowerRules& rules = {});
    double operator()(double s1, double s2) const;

private:
    double welch(double s1, double s2) const;

    double delta_ = 0.0;
    double var1_ = 1.0;
    double var2_ = 1.0;
    bool two_sided_ = true;
    double df_ = 1.0;
    double t_crit_ = 0.0;
    std::vector<double> q_weight_;
    std::vector<double> root_q_;  // sqrt of the chi-square's nodes
    GaussRule lambda_;            // the pooled error variance over F
    bool welch_ = false;
    WelchCritical critical_;
    std::array<GaussRule, 2> chi_;  // the Welch test: sigma_g^2 chi^2(n_g - 2) / (n_g - 2)
};

// The test's real size: its rejection rate on the same design with the
// slopes made equal (beta_2 = beta_1; error variances and X kept), exact as
// the power. alpha for the pooled test with equal error variances.
double design_size(const SolvedDesign& design);

// Effect sizes of the selected sample: beta_2 - beta_1, and Cohen's f^2 of
// the X Z term, (beta_2 - beta_1)^2 / (sigmabar^2 (1 / (p1 v1) + 1 / (p2 v2)))
// with sigmabar^2 = p1 sigma_1^2 + p2 sigma_2^2 and v_g the within-group
// variance of X after selection; N f^2 is then the test's noncentrality.
struct EffectSize {
    double slope_difference = 0.0;
    double f2 = 0.0;
};
EffectSize effect_size(const SolvedDesign& design);

}  // namespace tarnek::design
