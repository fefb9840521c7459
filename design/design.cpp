#include "design/design.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include <boost/math/tools/toms748_solve.hpp>

#include "design/student_t.h"
#include "design/truncated_normal.h"
#include "design/truncation.h"

namespace tarnek::design {
namespace {

// Larger groups would take days per replication; the limit keeps N exact in
// a double and in 64-bit counts.
constexpr double largest_group = 1.0e9;

// Seven significant digits, as many as the planner's single-precision inputs
// carry, and the same in every locale.
std::string number_text(double value) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    return std::string(text, result.ptr);
}

std::optional<std::string> correlation_error(const char* name, double r) {
    if (r > -1.0 && r < 1.0) return std::nullopt;
    return std::string(name) + " = " + number_text(r) +
           ": a correlation must lie strictly between -1 and 1";
}

std::optional<std::string> sd_error(const char* name, double sd) {
    if (sd > 0.0 && std::isfinite(sd)) return std::nullopt;
    return std::string(name) + " = " + number_text(sd) + ": must be positive";
}

std::optional<std::string> reliability_error(const char* name, double reliability) {
    if (reliability > 0.0 && reliability <= 1.0) return std::nullopt;
    return std::string(name) + " = " + number_text(reliability) +
           ": a reliability must lie in (0, 1]";
}

std::optional<std::string> size_error(const char* name, double n) {
    if (n >= 2.0 && n <= largest_group && n == std::floor(n)) return std::nullopt;
    return std::string(name) + " = " + number_text(n) +
           ": a group size must be a whole number from 2 to 1000000000";
}

// The selected complete sample of a candidate design, in units of
// sd_population: the within-group share w = sigma_w^2 of X's population
// variance (the rest, p1 p2 d^2, lies between the groups) and the
// truncation point c. w rather than 1 - w is the unknown, so that a small
// sigma_w keeps its relative precision.
struct Selected {
    std::array<TruncatedMoments, 2> group;
    double sd_within = 1.0;
    std::array<double, 2> mean{};  // mu_g
    double sd = 0.0;               // SD(X) of the selected sample
    double correlation = 0.0;      // corr(X, Z) in it
};

Selected select(double p1, double p2, double w, double c) {
    Selected s;
    s.sd_within = std::sqrt(w);
    const double d = std::sqrt((1.0 - w) / (p1 * p2));
    s.mean = {-p2 * d, p1 * d};
    std::array<double, 2> mean{};
    std::array<double, 2> variance{};
    for (std::size_t g = 0; g < 2; ++g) {
        const double low = (-c - s.mean[g]) / s.sd_within;
        const double high = (c - s.mean[g]) / s.sd_within;
        s.group[g] = truncated_moments(low, high);
        mean[g] = s.mean[g] + s.sd_within * s.group[g].mean;
        variance[g] = s.sd_within * s.sd_within * s.group[g].variance;
    }
    const double gap = mean[1] - mean[0];
    s.sd = std::sqrt(p1 * variance[0] + p2 * variance[1] + p1 * p2 * gap * gap);
    s.correlation = std::sqrt(p1 * p2) * gap / s.sd;
    return s;
}

// The root of f on [low, high], where f changes sign, by TOMS 748 to about
// the last bit; nothing when the sign does not change.
template <typename F>
std::optional<double> root(F f, double low, double high) {
    const double f_low = f(low);
    const double f_high = f(high);
    if (f_low == 0.0) return low;
    if (f_high == 0.0) return high;
    if ((f_low < 0.0) == (f_high < 0.0)) return std::nullopt;
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(
        f, low, high, f_low, f_high, boost::math::tools::eps_tolerance<double>(50), iterations);
    return a + (b - a) / 2.0;
}

// Below this the groups' windows lie so far out in their tails that the
// design has lost sense (sigma_w below 1e-8 sd_population).
constexpr double smallest_within_share = 1e-16;
// A window wider than this (in sd_population) cuts nothing a double can see
// of groups whose means lie within it; the means lie at most 1 / sqrt(p1 p2)
// apart.
double widest_truncation(double p1, double p2) { return 40.0 + 2.0 / std::sqrt(p1 * p2); }

// The within-group share w at which the selected sample with truncation c
// has corr(X, Z) = rxz (> 0); the correlation falls from about 1 to 0 as w
// goes to 1. `near` is the share found for a nearby c, or 0: the search
// tries a narrow bracket about it first, which saves most of the steps as
// the search on c closes in.
std::optional<double> within_share(double p1, double p2, double rxz, double c, double& near) {
    const auto gap = [&](double w) { return select(p1, p2, w, c).correlation - rxz; };
    std::optional<double> w;
    if (near > 0.0)
        w = root(gap, std::max(smallest_within_share, 0.98 * near), std::min(1.0, 1.02 * near));
    if (!w) w = root(gap, smallest_within_share, 1.0);
    if (w) near = *w;
    return w;
}

SolvedGroup group_of(const Design& design, std::size_t g, double sd_within, double mean,
                     const TruncatedMoments& m, double low, double high, bool restricted) {
    SolvedGroup group;
    const double n = g == 0 ? design.n1 : design.n2;
    group.n = static_cast<std::int64_t>(n);
    group.share = n / (design.n1 + design.n2);
    group.mean = mean;
    group.low = low;
    group.high = high;
    const double var_w = sd_within * sd_within;
    if (restricted) {
        group.selected_mean = mean + sd_within * m.mean;
        group.selected_variance = var_w * m.variance;
        group.selected_third = var_w * sd_within * m.third;
        group.selected_fourth = var_w * var_w * m.fourth;
        group.selected_sixth = var_w * var_w * var_w * m.sixth;
    } else {
        group.selected_mean = mean;
        group.selected_variance = var_w;
        group.selected_fourth = 3.0 * var_w * var_w;
        group.selected_sixth = 15.0 * var_w * var_w * var_w;
    }
    group.correlation = g == 0 ? design.r1 : design.r2;
    group.sdy = g == 0 ? design.sdy1 : design.sdy2;
    group.slope = group.correlation * group.sdy / sd_within;
    group.error_variance = group.sdy * group.sdy * (1.0 - group.correlation * group.correlation);
    return group;
}

}  // namespace

std::optional<std::string> design_error(const Design& design) {
    if (auto error = correlation_error("r1", design.r1)) return error;
    if (auto error = correlation_error("r2", design.r2)) return error;
    if (auto error = correlation_error("rxz", design.rxz)) return error;
    if (auto error = size_error("n1", design.n1)) return error;
    if (auto error = size_error("n2", design.n2)) return error;
    if (design.n1 + design.n2 < 5.0) {
        return std::string("n1 + n2 = ") + number_text(design.n1 + design.n2) +
               ": the test needs at least 5 cases (N - 4 degrees of freedom)";
    }
    if (!(design.sd_population > 0.0 && std::isfinite(design.sd_population))) {
        return "sd_population = " + number_text(design.sd_population) + ": must be positive";
    }
    const double u = design.sd_sample / design.sd_population;
    if (!(u > 0.0)) {
        return "sd_sample / sd_population = " + number_text(u) +
               ": must be positive (range restriction 0 < u <= 1)";
    }
    if (u > 1.0) {
        return "sd_sample / sd_population = " + number_text(u) +
               ": above 1; range enhancement is not part of the design";
    }
    if (!(design.alpha > 0.0 && design.alpha < 1.0)) {
        return "alpha = " + number_text(design.alpha) + ": must lie strictly between 0 and 1";
    }
    if (design.sided != 1 && design.sided != 2) {
        return "sided = " + std::to_string(design.sided) + ": the test is 1- or 2-sided";
    }
    if (auto error = sd_error("sdy1", design.sdy1)) return error;
    if (auto error = sd_error("sdy2", design.sdy2)) return error;
    if (auto error = reliability_error("rel_x", design.rel_x)) return error;
    if (auto error = reliability_error("rel_y", design.rel_y)) return error;
    if (design.test == TestKind::welch && (design.n1 < 3.0 || design.n2 < 3.0)) {
        return "n1, n2 = " + number_text(design.n1) + ", " + number_text(design.n2) +
               ": the Welch test needs at least 3 cases in each group";
    }
    return std::nullopt;
}

Design observed_design(const Design& design) {
    Design observed = design;
    const double attenuation = std::sqrt(design.rel_x * design.rel_y);
    observed.r1 = design.r1 * attenuation;
    observed.r2 = design.r2 * attenuation;
    observed.rel_x = 1.0;
    observed.rel_y = 1.0;
    return observed;
}

DesignSolution solve_design(const Design& inputs) {
    if (auto error = design_error(inputs)) return {std::nullopt, std::move(*error)};
    const Design design = observed_design(inputs);
    const double tail = design.sided == 2 ? design.alpha / 2.0 : design.alpha;
    if (!std::isfinite(t_quantile_upper(design.n1 + design.n2 - 4.0, tail))) {
        return {std::nullopt,
                "alpha = " + number_text(design.alpha) + ": no critical value of t at that level"};
    }
    const double n_total = design.n1 + design.n2;
    const double p1 = design.n1 / n_total;
    const double p2 = design.n2 / n_total;
    const double s = design.sd_population;
    const double u = design.sd_sample / design.sd_population;
    const double inf = std::numeric_limits<double>::infinity();
    SolvedDesign solved;
    solved.design = design;

    if (u == 1.0 || design.rxz == 0.0) {
        // Closed form: without restriction the population is the sample;
        // without a group difference in X both groups are cut alike.
        solved.sd_within = s * std::sqrt(1.0 - design.rxz * design.rxz);
        solved.mean_gap = design.rxz * s / std::sqrt(p1 * p2);
        const double c = u < 1.0 ? truncation_point(u) : inf;
        solved.truncation = c * s;
        const TruncatedMoments m = u < 1.0 ? truncated_moments(-c, c) : TruncatedMoments{};
        const double means[2] = {-p2 * solved.mean_gap, p1 * solved.mean_gap};
        for (std::size_t g = 0; g < 2; ++g) {
            solved.group[g] = group_of(design, g, solved.sd_within, means[g], m, -c, c, u < 1.0);
        }
        return {solved, {}};
    }

    const double rxz = std::fabs(design.rxz);
    const auto no_design = [&] {
        return DesignSolution{std::nullopt,
                              "rxz = " + number_text(design.rxz) +
                                  " with sd_sample / sd_population = " + number_text(u) +
                                  " and n1, n2 = " + number_text(design.n1) + ", " +
                                  number_text(design.n2) +
                                  ": no selection |X| <= c of two normal groups gives that sample"};
    };
    try {
        // The outer search on c meets SD(X) = u; for each c the inner one
        // meets corr(X, Z) = rxz. SD(X) <= c, so c >= u.
        double near = 0.0;
        const auto sd_gap = [&](double c) {
            // A window too narrow for rxz at any sigma_w lies below the
            // solution: a wider one leaves the groups more room apart.
            const std::optional<double> w = within_share(p1, p2, rxz, c, near);
            if (!w) return -u;
            return select(p1, p2, *w, c).sd - u;
        };
        const std::optional<double> c = root(sd_gap, u, widest_truncation(p1, p2));
        if (!c || !std::isfinite(*c)) return no_design();
        const std::optional<double> w = within_share(p1, p2, rxz, *c, near);
        if (!w) return no_design();
        const Selected sel = select(p1, p2, *w, *c);
        const double sign = design.rxz < 0.0 ? -1.0 : 1.0;
        solved.sd_within = s * sel.sd_within;
        solved.mean_gap = sign * s * std::sqrt((1.0 - *w) / (p1 * p2));
        solved.truncation = *c * s;
        for (std::size_t g = 0; g < 2; ++g) {
            // A negative rxz mirrors the design: X -> -X.
            const std::size_t from = g;
            TruncatedMoments m = sel.group[from];
            double low = (-*c - sel.mean[from]) / sel.sd_within;
            double high = (*c - sel.mean[from]) / sel.sd_within;
            if (sign < 0.0) {
                m.mean = -m.mean;
                m.third = -m.third;
                std::swap(low, high);
                low = -low;
                high = -high;
            }
            solved.group[g] = group_of(design, g, solved.sd_within, sign * s * sel.mean[from], m,
                                       low, high, true);
        }
    } catch (const std::exception&) {
        return no_design();
    }
    return {solved, {}};
}

}  // namespace tarnek::design
