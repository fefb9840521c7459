#include "design/design_power.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <vector>

#include "design/gauss_rule.h"
#include "design/student_t.h"
#include "design/welch_critical.h"

namespace tarnek::design {
namespace {

double normal_cdf(double x) { return 0.5 * std::erfc(-x * 0.70710678118654752440); }

// A rule for E f(G), G ~ Gamma(shape, 1). The integrands here behave like
// sqrt(G) near 0 (the slopes' standard errors go as 1 / sqrt(S)), which a
// Gauss-Laguerre rule follows badly where a gamma of small shape has its
// mass. Below shape 3 the range is therefore split at s = shape: on
// [0, s] with G = s v^2 the integrand is smooth in v and the weight
// v^(2 shape - 1) a Gauss-Jacobi one; beyond s, G = s + t is a Gauss-Laguerre
// rule in t with the smooth factor (s + t)^(shape - 1). A gamma of large
// shape is nearly normal and narrow, and fewer nodes do.
GaussRule gamma_expectation_rule(double shape, int nodes) {
    const auto base = static_cast<std::size_t>(nodes);
    if (shape >= 20.0) return gamma_rule(shape, (2 * base + 2) / 3);
    if (shape >= 3.0) return gamma_rule(shape, base);
    const double split = shape;
    GaussRule rule;
    const std::size_t piece = (2 * base + 2) / 3;
    const GaussRule near = beta_rule(2.0 * shape, 1.0, piece);
    const double near_scale = std::pow(split, shape) / std::tgamma(shape + 1.0);
    for (std::size_t i = 0; i < near.node.size(); ++i) {
        const double v2 = near.node[i] * near.node[i];
        rule.node.push_back(split * v2);
        rule.weight.push_back(near.weight[i] * near_scale * std::exp(-split * v2));
    }
    const GaussRule far = gamma_rule(1.0, piece);
    const double far_scale = std::exp(-split) / std::tgamma(shape);
    for (std::size_t j = 0; j < far.node.size(); ++j) {
        const double x = split + far.node[j];
        rule.node.push_back(x);
        rule.weight.push_back(far.weight[j] * far_scale * std::pow(x, shape - 1.0));
    }
    return rule;
}

// S_g as a rule for E f(S_g): the gamma distribution with S_g's exact mean
// and variance, its weights then tilted by the third Laguerre polynomial of
// that gamma (orthogonal to 1, s, s^2, so mean and variance stay) to give
// S_g's exact third cumulant too. S_g's cumulants from X's (those of k-statistics,
// Kendall and Stuart): with K = S / (n - 1),
//   var K = k4 / n + 2 k2^2 / (n - 1),
//   k3(K) = k6 / n^2 + 12 k4 k2 / (n (n - 1)) + 4 (n - 2) k3^2 / (n (n - 1)^2)
//           + 8 k2^3 / (n - 1)^2.
// Without restriction this is sigma_w^2 chi^2(n - 1) exactly (the tilt is 0).
GaussRule sum_of_squares_rule(const SolvedGroup& g, int nodes) {
    const auto n = static_cast<double>(g.n);
    const double k2 = g.selected_variance;
    const double k3 = g.selected_third;
    const double k4 = g.selected_fourth - 3.0 * k2 * k2;
    const double k6 =
        g.selected_sixth - 15.0 * g.selected_fourth * k2 - 10.0 * k3 * k3 + 30.0 * k2 * k2 * k2;
    const double m = n - 1.0;
    const double mean = m * k2;
    const double variance = std::max(m * m * (k4 / n + 2.0 * k2 * k2 / m), 1e-300);
    const double third = m * m * m *
                         (k6 / (n * n) + 12.0 * k4 * k2 / (n * m) +
                          4.0 * (n - 2.0) * k3 * k3 / (n * m * m) + 8.0 * k2 * k2 * k2 / (m * m));
    const double shape = mean * mean / variance;
    const double scale = variance / mean;
    GaussRule rule = gamma_expectation_rule(shape, nodes);
    // The monic Laguerre polynomials for x^(shape - 1) e^(-x):
    // p_(j+1) = (x - a_j) p_j - b_j p_(j-1), a_j = 2 j + shape, b_j = j (j + shape - 1).
    const double alpha = shape - 1.0;
    const double b1 = 1.0 + alpha;
    const double b2 = 2.0 * (2.0 + alpha);
    const double b3 = 3.0 * (3.0 + alpha);
    // The gamma's third cumulant is 2 shape scale^3.
    const double tilt = (third / (scale * scale * scale) - 2.0 * shape) / (b1 * b2 * b3);
    for (std::size_t i = 0; i < rule.node.size(); ++i) {
        const double x = rule.node[i];
        const double p1 = x - (alpha + 1.0);
        const double p2 = (x - (alpha + 3.0)) * p1 - b1;
        const double p3 = (x - (alpha + 5.0)) * p2 - b2 * p1;
        rule.weight[i] *= 1.0 + tilt * p3;
        rule.node[i] = x * scale;
    }
    return rule;
}

}  // namespace

double design_power(const SolvedDesign& design) { return design_power(design, PowerRules{}); }

ConditionalPower::ConditionalPower(const SolvedDesign& solved, const PowerRules& rules) {
    const Design& design = solved.design;
    const SolvedGroup& g1 = solved.group[0];
    const SolvedGroup& g2 = solved.group[1];
    delta_ = std::fabs(g2.slope - g1.slope);
    var1_ = g1.error_variance;
    var2_ = g2.error_variance;
    two_sided_ = design.sided == 2;
    const auto n1 = static_cast<double>(g1.n);
    const auto n2 = static_cast<double>(g2.n);
    df_ = n1 + n2 - 4.0;
    const double tail = two_sided_ ? design.alpha / 2.0 : design.alpha;
    if (design.test == TestKind::welch) {
        // The two chi-squares of the residuals one by one: the critical
        // value depends on their ratio.
        welch_ = true;
        critical_ = WelchCritical(n1, n2, tail);
        for (std::size_t g = 0; g < 2; ++g) {
            const double df = (g == 0 ? n1 : n2) - 2.0;
            GaussRule c = gamma_expectation_rule(df / 2.0, rules.chi_square);
            // a_g = sigma_g^2 chi^2 / (n_g - 2) / S_g, here without the 1 / S_g.
            for (double& x : c.node) x = solved.group[g].error_variance * 2.0 * x / df;
            chi_[g] = std::move(c);
        }
        return;
    }
    t_crit_ = t_quantile_upper(df_, tail);
    const GaussRule q = gamma_expectation_rule(df_ / 2.0, rules.chi_square);
    q_weight_ = q.weight;
    for (const double x : q.node) root_q_.push_back(std::sqrt(2.0 * x));
    // The pooled error variance per residual degree of freedom, over F.
    if (var1_ == var2_ || n1 == 2.0 || n2 == 2.0) {
        lambda_.node = {n1 == 2.0 ? var2_ : var1_};
        lambda_.weight = {1.0};
    } else {
        lambda_ =
            beta_rule((n1 - 2.0) / 2.0, (n2 - 2.0) / 2.0, static_cast<std::size_t>(rules.share));
        for (double& f : lambda_.node) f = var1_ * f + var2_ * (1.0 - f);
    }
}

double ConditionalPower::welch(double s1, double s2) const {
    const double tau = std::sqrt(var1_ / s1 + var2_ / s2);
    const double a = delta_ / tau;
    const GaussRule& c1 = chi_[0];
    const GaussRule& c2 = chi_[1];
    double conditional = 0.0;
    for (std::size_t i = 0; i < c1.node.size(); ++i) {
        const double a1 = c1.node[i] / s1;
        double sum = 0.0;
        for (std::size_t j = 0; j < c2.node.size(); ++j) {
            const double a2 = c2.node[j] / s2;
            const double total = a1 + a2;
            const double threshold = critical_(a1 / total) * std::sqrt(total) / tau;
            double p = normal_cdf(a - threshold);
            if (two_sided_) p += normal_cdf(-a - threshold);
            sum += c2.weight[j] * p;
        }
        conditional += c1.weight[i] * sum;
    }
    return conditional;
}

double ConditionalPower::operator()(double s1, double s2) const {
    if (welch_) return welch(s1, s2);
    const double h = 1.0 / s1 + 1.0 / s2;
    const double tau = std::sqrt(var1_ / s1 + var2_ / s2);
    const double k = t_crit_ * std::sqrt(h / df_);
    const double a = delta_ / tau;
    double conditional = 0.0;
    for (std::size_t f = 0; f < lambda_.node.size(); ++f) {
        const double b = k * std::sqrt(lambda_.node[f]) / tau;
        double sum = 0.0;
        for (std::size_t j = 0; j < root_q_.size(); ++j) {
            const double threshold = b * root_q_[j];
            double p = normal_cdf(a - threshold);
            if (two_sided_) p += normal_cdf(-a - threshold);
            sum += q_weight_[j] * p;
        }
        conditional += lambda_.weight[f] * sum;
    }
    return conditional;
}

double design_power(const SolvedDesign& solved, const PowerRules& rules) {
    const Design& design = solved.design;
    const SolvedGroup& g1 = solved.group[0];
    const SolvedGroup& g2 = solved.group[1];
    // With equal error variances and slopes, the pooled t is t(N - 4) given
    // any X.
    if (design.test == TestKind::pooled && g1.slope == g2.slope &&
        g1.error_variance == g2.error_variance)
        return design.alpha;
    try {
        const ConditionalPower conditional(solved, rules);
        const GaussRule s1 = sum_of_squares_rule(g1, rules.sums_of_squares);
        const GaussRule s2 = sum_of_squares_rule(g2, rules.sums_of_squares);
        double power = 0.0;
        for (std::size_t i1 = 0; i1 < s1.node.size(); ++i1) {
            double inner = 0.0;
            for (std::size_t i2 = 0; i2 < s2.node.size(); ++i2)
                inner += s2.weight[i2] * conditional(s1.node[i1], s2.node[i2]);
            power += s1.weight[i1] * inner;
        }
        return std::clamp(power, 0.0, 1.0);
    } catch (const std::exception&) {
        // Only a failure to allocate the rules comes here.
        return std::numeric_limits<double>::quiet_NaN();
    }
}

double design_size(const SolvedDesign& design) {
    SolvedDesign equal = design;
    equal.group[1].slope = equal.group[0].slope;
    return design_power(equal);
}

EffectSize effect_size(const SolvedDesign& design) {
    const SolvedGroup& g1 = design.group[0];
    const SolvedGroup& g2 = design.group[1];
    const double difference = g2.slope - g1.slope;
    const double error_variance = g1.share * g1.error_variance + g2.share * g2.error_variance;
    const double spread =
        1.0 / (g1.share * g1.selected_variance) + 1.0 / (g2.share * g2.selected_variance);
    return {difference, difference * difference / (error_variance * spread)};
}

}  // namespace tarnek::design
