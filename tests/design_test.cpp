#include "design/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "design/design_power.h"
#include "design/gauss_rule.h"
#include "design/simulation.h"
#include "design/truncated_normal.h"

namespace tarnek::design {
namespace {

// Each m-node rule gives the exact moments E X^k, k <= 2m - 1, of its
// distribution (rising factorials for the gamma, their ratios for the beta).
TEST(GaussRule, ReproducesTheMomentsOfItsDistribution) {
    for (const double shape : {0.5, 2.5, 40.0, 1000.0}) {
        const GaussRule rule = gamma_rule(shape, 8);
        double expected = 1.0;
        for (int k = 0; k <= 15; ++k) {
            double sum = 0.0;
            for (std::size_t i = 0; i < rule.node.size(); ++i)
                sum += rule.weight[i] * std::pow(rule.node[i], k);
            EXPECT_NEAR(sum / expected, 1.0, 1e-11) << "gamma " << shape << " moment " << k;
            expected *= shape + k;
        }
    }
    for (const auto& [a, b] : {std::pair{2.0, 3.5}, std::pair{0.5, 0.5}, std::pair{500.0, 100.0}}) {
        const GaussRule rule = beta_rule(a, b, 6);
        double expected = 1.0;
        for (int k = 0; k <= 11; ++k) {
            double sum = 0.0;
            for (std::size_t i = 0; i < rule.node.size(); ++i)
                sum += rule.weight[i] * std::pow(rule.node[i], k);
            EXPECT_NEAR(sum / expected, 1.0, 1e-11) << "beta " << a << ", " << b << " moment " << k;
            expected *= (a + k) / (a + b + k);
        }
    }
    const GaussRule legendre = legendre_rule(12);
    for (int k = 0; k <= 11; ++k) {
        double sum = 0.0;
        for (std::size_t i = 0; i < legendre.node.size(); ++i)
            sum += legendre.weight[i] * std::pow(legendre.node[i], 2 * k);
        EXPECT_NEAR(sum, 1.0 / (2 * k + 1), 1e-14) << "moment " << 2 * k;
    }
}

// The moments against the closed forms by erf, in long double, where those
// are well conditioned: m_k = (k - 1) m_(k-2) + (a^(k-1) phi(a) - b^(k-1) phi(b)) / P.
TEST(TruncatedNormal, MomentsMatchTheClosedForms) {
    struct Window {
        double low, high;
    };
    for (const Window w : {Window{-1.0, 1.0}, Window{-0.3, 2.0}, Window{0.5, 1.5},
                           Window{-4.0, -1.0}, Window{-2.0, 6.0}, Window{1.2, 9.0},
                           Window{-std::numeric_limits<double>::infinity(), 0.7}}) {
        const auto phi = [](long double x) {
            return std::isinf(x) ? 0.0L
                                 : std::exp(-x * x / 2) / std::sqrt(2 * 3.14159265358979323846L);
        };
        const auto cdf = [](long double x) { return 0.5L * std::erfc(-x / std::sqrt(2.0L)); };
        const long double a = w.low, b = w.high;
        const long double mass = cdf(b) - cdf(a);
        const auto edge = [&](int power) {
            const long double at_a = std::isinf(a) ? 0.0L : std::pow(a, power) * phi(a);
            const long double at_b = std::isinf(b) ? 0.0L : std::pow(b, power) * phi(b);
            return (at_a - at_b) / mass;
        };
        long double raw[5] = {1.0L, edge(0), 0, 0, 0};
        for (int k = 2; k <= 4; ++k) raw[k] = (k - 1) * raw[k - 2] + edge(k - 1);
        const long double mean = raw[1];
        const long double variance = raw[2] - mean * mean;
        const long double fourth =
            raw[4] - 4 * mean * raw[3] + 6 * mean * mean * raw[2] - 3 * mean * mean * mean * mean;
        const TruncatedMoments m = truncated_moments(w.low, w.high);
        SCOPED_TRACE(std::to_string(w.low) + ", " + std::to_string(w.high));
        EXPECT_NEAR(m.mean, static_cast<double>(mean), 1e-13);
        EXPECT_NEAR(m.variance, static_cast<double>(variance), 1e-13);
        EXPECT_NEAR(m.fourth, static_cast<double>(fourth), 1e-12);
        const long double nearest = std::max(a, std::min(b, 0.0L));
        EXPECT_NEAR(m.mass_over_density * static_cast<double>(phi(nearest)),
                    static_cast<double>(mass), 1e-14);
    }
    // Far out in a tail: given X > 30 the excess over 30 is nearly
    // exponential with rate 30, mean 1/30 - 2/30^3 + ...
    const TruncatedMoments far = truncated_moments(30.0, 31.0);
    EXPECT_NEAR(far.mean, 30.0 + 1.0 / 30 - 2.0 / 27000, 2e-6);
    EXPECT_NEAR(far.variance, 1.0 / 900.0, 1e-5);
}

TEST(DesignCheck, RefusesInputsOutOfRange) {
    struct Row {
        Design design;
        const char* names;  // what the message must name
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {{1.0, 0.2, 0.0, 50, 50, 1, 1, 0.05, 2}, "r1"},
        {{0.1, -1.0, 0.0, 50, 50, 1, 1, 0.05, 2}, "r2"},
        {{0.1, 0.2, 1.5, 50, 50, 1, 1, 0.05, 2}, "rxz"},
        {{nan, 0.2, 0.0, 50, 50, 1, 1, 0.05, 2}, "r1"},
        {{0.1, 0.2, 0.0, 1, 50, 1, 1, 0.05, 2}, "n1"},
        {{0.1, 0.2, 0.0, 50, 20.5, 1, 1, 0.05, 2}, "n2"},
        {{0.1, 0.2, 0.0, 2, 2, 1, 1, 0.05, 2}, "n1 + n2"},
        {{0.1, 0.2, 0.0, 50, 50, 1.2, 1, 0.05, 2}, "range enhancement"},
        {{0.1, 0.2, 0.0, 50, 50, 0, 1, 0.05, 2}, "sd_sample / sd_population"},
        {{0.1, 0.2, 0.0, 50, 50, -1, 1, 0.05, 2}, "sd_sample / sd_population"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 0, 0.05, 2}, "sd_population"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 1.0, 2}, "alpha"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 0.0, 2}, "alpha"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 0.05, 3}, "sided"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 0.05, 2, 0.0}, "sdy1"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 0.05, 2, 1.0, -2.0}, "sdy2"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 0.05, 2, 1.0, 1.0, 0.0}, "rel_x"},
        {{0.1, 0.2, 0.0, 50, 50, 1, 1, 0.05, 2, 1.0, 1.0, 1.0, 1.5}, "rel_y"},
        {{0.1, 0.2, 0.0, 2, 50, 1, 1, 0.05, 2, 1.0, 1.0, 1.0, 1.0, TestKind::welch}, "Welch"},
    };
    for (const Row& row : rows) {
        const auto error = design_error(row.design);
        ASSERT_TRUE(error.has_value()) << row.names;
        EXPECT_NE(error->find(row.names), std::string::npos) << *error;
        const DesignSolution solution = solve_design(row.design);
        EXPECT_FALSE(solution.solved.has_value());
        EXPECT_EQ(solution.error, *error);
    }
    EXPECT_FALSE(design_error({-0.99, 0.99, 0.5, 2, 3, 0.01, 1, 0.5, 1}).has_value());
    EXPECT_FALSE(
        design_error({0.1, 0.2, 0, 3, 3, 1, 1, 0.05, 2, 1e-3, 50, 1e-3, 1, TestKind::welch})
            .has_value());
}

// Without restriction, or without a group difference in X, the design is
// closed form (by hand from its definition).
TEST(SolvedDesign, ClosedFormCases) {
    const SolvedDesign open = *solve_design({0.2, 0.4, 0.6, 30, 70, 2.0, 2.0, 0.05, 2}).solved;
    EXPECT_DOUBLE_EQ(open.sd_within, 2.0 * 0.8);
    EXPECT_DOUBLE_EQ(open.mean_gap, 0.6 * 2.0 / std::sqrt(0.21));
    EXPECT_DOUBLE_EQ(open.group[0].mean, -0.7 * open.mean_gap);
    EXPECT_EQ(open.truncation, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(open.group[1].slope, 0.4 / 1.6);
    EXPECT_DOUBLE_EQ(open.group[1].error_variance, 1.0 - 0.16);

    // rxz = 0, u = .5: c = 0.9166068208270199 standard units (an
    // independent bisection with erf), the same in both groups.
    const SolvedDesign cut = *solve_design({0.2, 0.4, 0.0, 30, 70, 1.0, 2.0, 0.05, 2}).solved;
    EXPECT_DOUBLE_EQ(cut.sd_within, 2.0);
    EXPECT_NEAR(cut.truncation, 2.0 * 0.9166068208270199, 1e-12);
    for (const SolvedGroup& g : cut.group) {
        EXPECT_NEAR(g.high, 0.9166068208270199, 1e-13);
        EXPECT_EQ(g.low, -g.high);
        EXPECT_NEAR(g.selected_variance, 1.0, 1e-12);
    }
}

// Under restriction with rxz != 0 the solved groups' moments make the
// selected sample asked for (its SD and correlation from the two groups'
// means and variances), and a negative rxz mirrors a positive one; also for
// groups of very unequal size, whose windows lie far out in a tail.
TEST(SolvedDesign, MeetsTheSelectedSampleAndMirrors) {
    struct Sizes {
        double n1, n2;
    };
    for (const Sizes sizes : {Sizes{20, 80}, Sizes{10, 1e9}, Sizes{1e6, 3}}) {
        for (const double rxz : {0.3, -0.7, 0.95}) {
            for (const double u : {0.01, 0.3, 0.6, 0.9}) {
                const Design design{0.1, 0.3, rxz, sizes.n1, sizes.n2, 3.0 * u, 3.0, 0.05, 2};
                SCOPED_TRACE(std::to_string(sizes.n1) + "+" + std::to_string(sizes.n2) + " rxz " +
                             std::to_string(rxz) + " u " + std::to_string(u));
                const DesignSolution solution = solve_design(design);
                ASSERT_TRUE(solution.solved) << solution.error;
                const SolvedDesign& s = *solution.solved;
                const double p1 = sizes.n1 / (sizes.n1 + sizes.n2), p2 = 1.0 - p1;
                const double gap = s.group[1].selected_mean - s.group[0].selected_mean;
                const double sd =
                    std::sqrt(p1 * s.group[0].selected_variance +
                              p2 * s.group[1].selected_variance + p1 * p2 * gap * gap);
                EXPECT_NEAR(sd, 3.0 * u, 1e-9);
                EXPECT_NEAR(std::sqrt(p1 * p2) * gap / sd, rxz, 1e-9);
                // sigma_w^2 + p1 p2 d^2 = sd_population^2, p1 mu1 + p2 mu2 = 0
                EXPECT_NEAR(s.sd_within * s.sd_within + p1 * p2 * s.mean_gap * s.mean_gap, 9.0,
                            1e-9);
                EXPECT_NEAR(s.group[0].mean * p1 + s.group[1].mean * p2, 0.0, 1e-12);
                for (const SolvedGroup& g : s.group) {
                    const double scale = 1e-12 * std::max(1.0, std::fabs(g.low));
                    EXPECT_NEAR(g.low, (-s.truncation - g.mean) / s.sd_within, scale);
                    EXPECT_NEAR(g.high, (s.truncation - g.mean) / s.sd_within, scale);
                }
                Design mirrored = design;
                mirrored.rxz = -rxz;
                const SolvedDesign m = *solve_design(mirrored).solved;
                EXPECT_DOUBLE_EQ(m.truncation, s.truncation);
                EXPECT_DOUBLE_EQ(m.group[1].mean, -s.group[1].mean);
                EXPECT_DOUBLE_EQ(m.group[0].low, -s.group[0].high);
            }
        }
    }
}

// With equal error variances and equal slopes the test is exact: alpha.
TEST(DesignPower, IsAlphaWithoutModeration) {
    for (const Design& d : {Design{0.3, 0.3, 0.0, 100, 100, 1, 1, 0.05, 2},
                            Design{-0.5, -0.5, 0.6, 6, 9, 0.3, 1, 0.01, 1},
                            Design{0.0, 0.0, 0.2, 2000, 20, 0.9, 2, 0.1, 2}}) {
        EXPECT_EQ(design_power(*solve_design(d).solved), d.alpha);
    }
}

// The exact power against the simulation of the same design: 20,000
// replications each, within 4 standard errors; the validation script
// (tools/validate_design_power.sh) does the same at 10^6 replications.
TEST(DesignPower, AgreesWithTheSimulation) {
    const Design designs[] = {
        {0.2, 0.6, 0.3, 6, 9, 0.3, 1, 0.05, 2},    {0.2, 0.6, 0.3, 6, 9, 1.0, 1, 0.1, 1},
        {0.1, 0.7, 0.5, 10, 10, 0.6, 1, 0.05, 2},  {0.3, 0.5, 0.4, 150, 50, 0.6, 1, 0.01, 2},
        {0.1, 0.5, -0.5, 40, 80, 0.3, 1, 0.1, 2},  {0.5, 0.0, 0.6, 30, 30, 0.9, 2, 0.05, 1},
        {0.3, -0.3, 0.5, 30, 60, 0.6, 1, 0.05, 2}, {0.2, 0.3, 0.3, 500, 500, 0.9, 1, 0.05, 1},
    };
    constexpr std::uint64_t reps = 20'000;
    for (const Design& d : designs) {
        const SolvedDesign solved = *solve_design(d).solved;
        const double exact = design_power(solved);
        const SimulationCounts counts = run_simulation(make_simulation_plan(solved), 17, reps, 4);
        const double simulated = static_cast<double>(counts.rejections) / reps;
        const double se = std::sqrt(exact * (1.0 - exact) / reps);
        EXPECT_NEAR(simulated, exact, 4.0 * se)
            << d.r1 << "/" << d.r2 << " rxz " << d.rxz << " n " << d.n1 << "+" << d.n2 << " u "
            << d.sd_sample / d.sd_population << " alpha " << d.alpha << " sided " << d.sided;
    }
}

// Unequal error variances (sdy), both tests, one- and two-sided: the exact
// power against the simulation, 20,000 replications, 4 standard errors.
// The first rows are the methodologist's check (n 150/50, equal slopes,
// error SDs 1 and 2: pooled about .153, Welch .05, reversed pairing .009).
TEST(DesignPower, UnequalErrorVariancesAndTheWelchTest) {
    const TestKind pooled = TestKind::pooled;
    const TestKind welch = TestKind::welch;
    const Design designs[] = {
        {0.0, 0.0, 0.0, 150, 50, 1, 1, 0.05, 2, 1.0, 2.0, 1, 1, pooled},
        {0.0, 0.0, 0.0, 150, 50, 1, 1, 0.05, 2, 1.0, 2.0, 1, 1, welch},
        {0.0, 0.0, 0.0, 150, 50, 1, 1, 0.05, 2, 2.0, 1.0, 1, 1, pooled},
        {0.2, 0.5, 0.3, 40, 20, 0.6, 1, 0.05, 2, 1.0, 1.8, 1, 1, welch},
        {0.2, 0.5, 0.3, 40, 20, 0.6, 1, 0.05, 1, 1.0, 1.8, 1, 1, pooled},
        {0.5, 0.2, -0.4, 8, 12, 0.9, 1, 0.1, 1, 0.6, 1.5, 1, 1, welch},
        {0.3, 0.4, 0.2, 30, 90, 0.3, 1, 0.01, 2, 2.0, 0.5, 1, 1, welch},
    };
    const double expected_size[] = {0.153, 0.05, 0.009};
    constexpr std::uint64_t reps = 20'000;
    for (std::size_t i = 0; i < std::size(designs); ++i) {
        const Design& d = designs[i];
        const SolvedDesign solved = *solve_design(d).solved;
        const double exact = design_power(solved);
        if (i < std::size(expected_size)) {
            EXPECT_NEAR(exact, expected_size[i], 0.003) << i;
        }
        const SimulationCounts counts = run_simulation(make_simulation_plan(solved), 23, reps, 4);
        const double simulated = static_cast<double>(counts.rejections) / reps;
        EXPECT_NEAR(simulated, exact, 4.0 * std::sqrt(exact * (1.0 - exact) / reps)) << "row " << i;
    }
}

// The size: the rejection rate with the slopes made equal and the error
// variances and X kept, against a simulation whose group 2 takes group 1's
// slope.
TEST(DesignPower, SizeAgreesWithTheSimulationOfEqualSlopes) {
    const Design designs[] = {
        {0.2, 0.5, 0.3, 40, 20, 0.6, 1, 0.05, 2, 1.0, 1.8, 1, 1, TestKind::pooled},
        {0.2, 0.5, 0.3, 40, 20, 0.6, 1, 0.05, 2, 1.0, 1.8, 1, 1, TestKind::welch},
        {0.1, 0.6, -0.5, 12, 30, 0.3, 1, 0.1, 1, 2.5, 1.0, 1, 1, TestKind::pooled},
    };
    constexpr std::uint64_t reps = 20'000;
    for (const Design& d : designs) {
        const SolvedDesign solved = *solve_design(d).solved;
        const double size = design_size(solved);
        SimulationPlan plan = make_simulation_plan(solved);
        // The slope of Y on the standard score z is sigma_w beta_g.
        plan.group[1].slope = plan.group[0].slope;
        const SimulationCounts counts = run_simulation(plan, 29, reps, 4);
        const double simulated = static_cast<double>(counts.rejections) / reps;
        EXPECT_NEAR(simulated, size, 4.0 * std::sqrt(size * (1.0 - size) / reps))
            << "test " << static_cast<int>(d.test);
    }
    // Equal error variances: the pooled test is exact.
    EXPECT_EQ(design_size(*solve_design({0.3, -0.3, 0.2, 20, 60, 0.6, 1, 0.01, 2, 1, 1}).solved),
              0.01);
}

// Reliability is the attenuated design exactly: the same solved design and
// power, bit for bit, as the design with r_g sqrt(rel_x rel_y).
TEST(Reliability, IsTheAttenuatedDesignToTheBit) {
    const Design with{0.3, 0.5, 0.2, 328, 328, 0.8, 1, 0.05, 2, 1, 1.2, 0.8, 0.7};
    Design attenuated = with;
    attenuated.rel_x = 1.0;
    attenuated.rel_y = 1.0;
    attenuated.r1 = 0.3 * std::sqrt(0.8 * 0.7);
    attenuated.r2 = 0.5 * std::sqrt(0.8 * 0.7);
    const SolvedDesign a = *solve_design(with).solved;
    const SolvedDesign b = *solve_design(attenuated).solved;
    EXPECT_EQ(a.group[0].slope, b.group[0].slope);
    EXPECT_EQ(a.group[1].error_variance, b.group[1].error_variance);
    EXPECT_EQ(design_power(a), design_power(b));
    // The methodologist's check: .8 for both takes .3/.5 at 328 + 328 from
    // about .796 to about .578.
    EXPECT_NEAR(
        design_power(*solve_design({0.3, 0.5, 0, 328, 328, 1, 1, 0.05, 2, 1, 1, 0.8, 0.8}).solved),
        0.578, 0.003);
}

// The attenuated design's power against a simulation from true scores plus
// error: within group g the standard true scores correlate r_g, observed
// X = mu_g + sigma_w (sqrt(rel_x) T_x + sqrt(1 - rel_x) E_x) and
// Y = sdy_g (sqrt(rel_y) T_y + sqrt(1 - rel_y) E_y), selection keeps
// |X| <= c, and the pooled t test runs on the observed scores.
TEST(Reliability, AgreesWithASimulationFromTrueScoresPlusError) {
    const Design design{0.3, 0.7, 0.3, 40, 60, 0.7, 1, 0.05, 2, 1.0, 1.5, 0.8, 0.7};
    const SolvedDesign solved = *solve_design(design).solved;
    const double exact = design_power(solved);
    std::mt19937_64 random(31);
    std::normal_distribution<double> normal;
    constexpr int reps = 10'000;
    int rejections = 0;
    const double r[2] = {design.r1, design.r2};
    const double sdy[2] = {design.sdy1, design.sdy2};
    const int n[2] = {40, 60};
    for (int rep = 0; rep < reps; ++rep) {
        GroupSums sums[2];
        for (std::size_t g = 0; g < 2; ++g) {
            while (sums[g].count < n[g]) {
                const double tx = normal(random);
                const double ty = r[g] * tx + std::sqrt(1 - r[g] * r[g]) * normal(random);
                const double x = solved.group[g].mean +
                                 solved.sd_within * (std::sqrt(design.rel_x) * tx +
                                                     std::sqrt(1 - design.rel_x) * normal(random));
                const double y = sdy[g] * (std::sqrt(design.rel_y) * ty +
                                           std::sqrt(1 - design.rel_y) * normal(random));
                if (std::fabs(x) <= solved.truncation) sums[g].add(x, y);
            }
        }
        rejections += std::fabs(interaction_t(sums[0], sums[1])) > 1.9850984 ? 1 : 0;  // t(96)
    }
    const double simulated = static_cast<double>(rejections) / reps;
    EXPECT_NEAR(simulated, exact, 4.0 * std::sqrt(exact * (1.0 - exact) / reps));
}

// f^2 by hand: (beta2 - beta1)^2 / (sigmabar^2 (1 / (p1 v1) + 1 / (p2 v2))).
TEST(EffectSize, CohensFSquaredByHand) {
    // sigma_w = 1, beta .3 and .5, sigmabar^2 = (.91 + .75) / 2, v = 1:
    // .04 / (.83 * 4).
    const EffectSize equal = effect_size(*solve_design({0.3, 0.5, 0, 100, 100, 1, 1}).solved);
    EXPECT_NEAR(equal.slope_difference, 0.2, 1e-15);
    EXPECT_NEAR(equal.f2, 0.04 / 3.32, 1e-15);
    // sigma_w = 2, beta .2 and .3, error variances 3.84 and .64, shares .3
    // and .7, v = 4: .01 / (1.6 (1 / 1.2 + 1 / 2.8)).
    const EffectSize unequal =
        effect_size(*solve_design({0.2, 0.6, 0, 30, 70, 2, 2, 0.05, 2, 2.0, 1.0}).solved);
    EXPECT_NEAR(unequal.slope_difference, 0.1, 1e-15);
    EXPECT_NEAR(unequal.f2, 0.01 / (1.6 * (1.0 / 1.2 + 1.0 / 2.8)), 1e-15);
    // Under restriction v is the selected variance: N f^2 is the
    // noncentrality, so a large design's power is that of the normal test.
    const SolvedDesign big = *solve_design({0.2, 0.3, 0.4, 20'000, 30'000, 0.6, 1}).solved;
    const double lambda = 50'000 * effect_size(big).f2;
    const double z = 1.959963984540054;
    const double normal_power = 0.5 * std::erfc((z - std::sqrt(lambda)) / std::sqrt(2.0)) +
                                0.5 * std::erfc((z + std::sqrt(lambda)) / std::sqrt(2.0));
    EXPECT_NEAR(design_power(big), normal_power, 2e-3);
}

}  // namespace
}  // namespace tarnek::design
