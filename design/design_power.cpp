#include "design/design_power.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

#include "design/gauss_rule.h"

namespace tarnek::design {
namespace {

double normal_cdf(double x) { return 0.5 * std::erfc(-x * 0.70710678118654752440); }

// S_g: the gamma with its mean and variance, as a rule for E f(S_g).
GaussRule sum_of_squares_rule(const SolvedGroup& g, int nodes) {
    const auto n = static_cast<double>(g.n);
    const double v = g.selected_variance;
    const double mean = (n - 1.0) * v;
    double variance = (n - 1.0) * ((n - 1.0) * g.selected_fourth - (n - 3.0) * v * v) / n;
    variance = std::max(variance, 1e-300);
    const double shape = mean * mean / variance;
    const double scale = variance / mean;
    GaussRule rule = gamma_rule(shape, static_cast<std::size_t>(nodes));
    for (double& x : rule.node) x *= scale;
    return rule;
}

}  // namespace

double t_quantile_upper(double df, double tail) {
    const boost::math::students_t_distribution<double> t(df);
    return boost::math::quantile(boost::math::complement(t, tail));
}

double design_power(const SolvedDesign& design) { return design_power(design, PowerRules{}); }

double design_power(const SolvedDesign& solved, const PowerRules& rules) {
    const Design& design = solved.design;
    const SolvedGroup& g1 = solved.group[0];
    const SolvedGroup& g2 = solved.group[1];
    const double delta = std::fabs(g2.slope - g1.slope);
    const double var1 = g1.error_variance;
    const double var2 = g2.error_variance;
    const bool two_sided = design.sided == 2;
    // With equal error variances and slopes, t is t(N - 4) given any X.
    if (delta == 0.0 && var1 == var2) return design.alpha;

    const auto n1 = static_cast<double>(g1.n);
    const auto n2 = static_cast<double>(g2.n);
    const double df = n1 + n2 - 4.0;
    double t_crit = 0.0;
    try {
        t_crit = t_quantile_upper(df, two_sided ? design.alpha / 2.0 : design.alpha);
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }

    const GaussRule s1 = sum_of_squares_rule(g1, rules.sums_of_squares);
    const GaussRule s2 = sum_of_squares_rule(g2, rules.sums_of_squares);
    GaussRule q = gamma_rule(df / 2.0, static_cast<std::size_t>(rules.chi_square));
    std::vector<double> root_q(q.node.size());
    for (std::size_t j = 0; j < q.node.size(); ++j) root_q[j] = std::sqrt(2.0 * q.node[j]);
    // The pooled error variance per residual degree of freedom, over F.
    GaussRule lambda;
    if (var1 == var2 || n1 == 2.0 || n2 == 2.0) {
        lambda.node = {n1 == 2.0 ? var2 : var1};  // n2 == 2, or both variances equal
        lambda.weight = {1.0};
    } else {
        lambda =
            beta_rule((n1 - 2.0) / 2.0, (n2 - 2.0) / 2.0, static_cast<std::size_t>(rules.share));
        for (double& f : lambda.node) f = var1 * f + var2 * (1.0 - f);
    }

    double power = 0.0;
    for (std::size_t i1 = 0; i1 < s1.node.size(); ++i1) {
        for (std::size_t i2 = 0; i2 < s2.node.size(); ++i2) {
            const double h = 1.0 / s1.node[i1] + 1.0 / s2.node[i2];
            const double tau = std::sqrt(var1 / s1.node[i1] + var2 / s2.node[i2]);
            const double k = t_crit * std::sqrt(h / df);
            const double a = delta / tau;
            double conditional = 0.0;
            for (std::size_t f = 0; f < lambda.node.size(); ++f) {
                const double b = k * std::sqrt(lambda.node[f]) / tau;
                double sum = 0.0;
                for (std::size_t j = 0; j < root_q.size(); ++j) {
                    const double threshold = b * root_q[j];
                    double p = normal_cdf(a - threshold);
                    if (two_sided) p += normal_cdf(-a - threshold);
                    sum += q.weight[j] * p;
                }
                conditional += lambda.weight[f] * sum;
            }
            power += s1.weight[i1] * s2.weight[i2] * conditional;
        }
    }
    return std::clamp(power, 0.0, 1.0);
}

}  // namespace tarnek::design
