#include "design/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "design/normal_variate.h"
#include "design/portable_math.h"
#include "design/proportion_interval.h"
#include "design/random_stream.h"
#include "design/truncation.h"

namespace tarnek::design {
namespace {

double normal_cdf(double q) { return 0.5 * std::erfc(-q / std::sqrt(2.0)); }

SimulationPlan plan_of(const Design& design) {
    const DesignSolution solution = solve_design(design);
    EXPECT_TRUE(solution.solved.has_value()) << solution.error;
    return make_simulation_plan(*solution.solved);
}

// Reference words of both generators as published with their algorithms.
TEST(RandomStream, GeneratorsGiveTheirReferenceWords) {
    SplitMix64 splitmix(0);
    EXPECT_EQ(splitmix.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(splitmix.next(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(splitmix.next(), 0x06c45d188009454fULL);

    Xoshiro256 xoshiro(1, 2, 3, 4);
    for (std::uint64_t expected : {41943041ULL, 58720359ULL, 3588806011781223ULL,
                                   3591011842654386ULL, 9228616714210784205ULL}) {
        EXPECT_EQ(xoshiro.next(), expected);
    }
}

TEST(PortableMath, AgreesWithTheCLibraryToTwoUnitsInTheLastPlace) {
    for (double t = -740.0; t <= 709.0; t += 0.37) {
        const double expected = std::exp(t);
        EXPECT_LE(std::fabs(portable_exp(t) - expected),
                  2.0 * (std::nextafter(expected, HUGE_VAL) - expected))
            << "exp(" << t << ")";
    }
    for (double x = 1e-310; x < 1e308; x *= 1.37) {
        const double expected = std::log(x);
        const double ulp = std::fabs(std::nextafter(expected, HUGE_VAL) - expected);
        EXPECT_LE(std::fabs(portable_log(x) - expected), 2.0 * ulp) << "log(" << x << ")";
    }
    EXPECT_EQ(portable_log(1.0), 0.0);
    EXPECT_EQ(portable_exp(0.0), 1.0);
}

// The share of variates below q, for q in the tails beyond the base layer
// (|q| > 3.654) and in the body, against the normal distribution function.
TEST(NormalVariate, FollowsTheStandardNormalDistribution) {
    const ZigguratTables& tables = ziggurat_tables();
    Xoshiro256 random = replication_stream(7, 0);
    constexpr int draws = 4'000'000;
    const std::vector<double> points = {-4.0, -3.7, -2.0, -0.5, 0.0, 0.3, 1.0, 3.7, 4.0};
    std::vector<int> below(points.size(), 0);
    double sum = 0.0;
    double sum_squares = 0.0;
    for (int i = 0; i < draws; ++i) {
        const double z = standard_normal(random, tables);
        sum += z;
        sum_squares += z * z;
        for (std::size_t k = 0; k < points.size(); ++k) below[k] += z < points[k] ? 1 : 0;
    }
    const double n = draws;
    EXPECT_NEAR(sum / n, 0.0, 4.0 / std::sqrt(n));
    EXPECT_NEAR(sum_squares / n, 1.0, 4.0 * std::sqrt(2.0 / n));
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double p = normal_cdf(points[k]);
        EXPECT_NEAR(below[k] / n, p, 4.0 * std::sqrt(p * (1.0 - p) / n)) << "below " << points[k];
    }
}

TEST(Truncation, PointGivesTheStandardDeviationAsked) {
    // c for u from the closed form 1 - 2 c phi(c) / (2 Phi(c) - 1), solved
    // by bisection with erf in an independent script.
    struct Row {
        double u;
        double c;
    };
    for (const Row row : {Row{0.1, 0.17355343398093465}, Row{0.5, 0.9166068208270199},
                          Row{0.8, 1.6807844163849115}}) {
        EXPECT_NEAR(truncation_point(row.u), row.c, 1e-13) << "u = " << row.u;
    }
    for (double c : {1e-3, 0.4, 1.0, 2.5, 5.0}) {
        const double phi = std::exp(-0.5 * c * c) / std::sqrt(2.0 * std::acos(-1.0));
        const double expected = 1.0 - 2.0 * c * phi / std::erf(c / std::sqrt(2.0));
        EXPECT_NEAR(truncated_normal_variance(c), expected, 1e-14 + 1e-12 * expected)
            << "c = " << c;
    }
}

TEST(ProportionInterval, WilsonBounds) {
    // Textbook values of the 95 % Wilson score interval.
    struct Row {
        std::uint64_t successes, trials;
        double lower, upper;
    };
    for (const Row row : {Row{50, 100, 0.40383153, 0.59616847}, Row{0, 10, 0.0, 0.27753280},
                          Row{10, 10, 0.72246720, 1.0}, Row{1, 1, 0.20654931, 1.0}}) {
        const ProportionInterval interval = wilson_interval(row.successes, row.trials);
        EXPECT_DOUBLE_EQ(interval.estimate,
                         static_cast<double>(row.successes) / static_cast<double>(row.trials));
        EXPECT_NEAR(interval.lower, row.lower, 1e-8) << row.successes << " of " << row.trials;
        EXPECT_NEAR(interval.upper, row.upper, 1e-8) << row.successes << " of " << row.trials;
    }
    // No success or no failure: the bound is 0 or 1 exactly, at any count.
    for (const std::uint64_t trials : {7u, 100u, 10000u, 1000003u}) {
        EXPECT_EQ(wilson_interval(0, trials).lower, 0.0) << trials;
        EXPECT_EQ(wilson_interval(trials, trials).upper, 1.0) << trials;
    }
}

// A small fixture whose t for the X Z coefficient comes from a general
// least-squares fit of Y on (1, X, Z, X Z) in NumPy.
TEST(InteractionTest, MatchesTheFullRegression) {
    GroupSums group1;
    GroupSums group2;
    const double x1[] = {0.5, 1.2, -0.7, 2.1, 0.0, -1.3};
    const double y1[] = {1.0, 0.4, -0.2, 1.9, 0.3, -0.8};
    const double x2[] = {3.1, 1.7, 2.2, 4.0, 2.9};
    const double y2[] = {0.2, -1.1, 0.9, 1.5, -0.3};
    for (int i = 0; i < 6; ++i) group1.add(x1[i], y1[i]);
    for (int i = 0; i < 5; ++i) group2.add(x2[i], y2[i]);
    EXPECT_NEAR(interaction_t(group1, group2), 0.28106648288830705, 1e-12);
    // The Welch statistic and its variance share, by exact rational
    // arithmetic in an independent script.
    const WelchStatistic welch = welch_statistic(group1, group2);
    EXPECT_NEAR(welch.t, 0.23979066899065432, 1e-12);
    EXPECT_NEAR(welch.share, 0.091255108988576, 1e-12);

    // The critical value: Student's t upper 2.5 % point with 10 df, and
    // the upper 5 % point one-sided.
    EXPECT_NEAR(plan_of({0.1, 0.2, 0.0, 7, 7, 1, 1, 0.05, 2}).t_critical, 2.2281389, 1e-6);
    EXPECT_NEAR(plan_of({0.1, 0.2, 0.0, 7, 7, 1, 1, 0.05, 1}).t_critical, 1.8124611, 1e-6);
}

struct Sample {
    double n = 0, x = 0, y = 0, xx = 0, xy = 0, yy = 0;
    void add(double xi, double yi) {
        n += 1;
        x += xi;
        y += yi;
        xx += xi * xi;
        xy += xi * yi;
        yy += yi * yi;
    }
    double mean_x() const { return x / n; }
    double sd_x() const { return std::sqrt(xx / n - mean_x() * mean_x()); }
    double sd_y() const { return std::sqrt(yy / n - (y / n) * (y / n)); }
    double correlation() const { return (xy / n - mean_x() * (y / n)) / (sd_x() * sd_y()); }
};

// A large sample of the solved design has the SD of X and the X-Z
// correlation that were asked for, every case lies within the window
// |X| <= c, and within each group the X-Y correlation is that of the
// truncated design: r v / sqrt(r^2 v + (1 - r^2) sigma_w^2) with v the
// group's variance of X after selection (by hand from Y's definition).
// The rows are drawn by all four ways of drawing a window.
TEST(SimulatedDesign, LargeSampleHasTheSelectedSampleAskedFor) {
    const Design designs[] = {
        {0.3, 0.6, 0.4, 150'000, 100'000, 2.0, 2.0, 0.05, 2},
        {0.3, 0.6, 0.4, 150'000, 100'000, 1.2, 2.0, 0.05, 2},
        {0.3, 0.6, 0.0, 100'000, 100'000, 0.3, 1.0, 0.05, 2},
        {-0.2, 0.5, 0.7, 60'000, 140'000, 0.3, 1.0, 0.05, 2},
        {0.2, 0.4, -0.5, 100'000, 100'000, 0.125, 1.0, 0.05, 2},
        {0.2, 0.4, 0.8, 120'000, 80'000, 0.9, 1.0, 0.05, 2},
        {0.1, 0.3, 0.5, 40'000, 160'000, 0.05, 1.0, 0.05, 2},
    };
    std::vector<WindowDraw> ways;
    for (const Design& design : designs) {
        const DesignSolution solution = solve_design(design);
        ASSERT_TRUE(solution.solved) << solution.error;
        const SolvedDesign& solved = *solution.solved;
        const SimulationPlan plan = make_simulation_plan(solved);
        for (const GroupPlan& g : plan.group) ways.push_back(g.draw);
        const ZigguratTables& tables = ziggurat_tables();
        Xoshiro256 random = replication_stream(11, 0);
        Sample group[2];
        Sample xz;  // (X, Z) over both groups
        double widest = 0.0;
        for (std::size_t g = 0; g < 2; ++g) {
            const double mean = solved.group[g].mean;
            draw_group(random, tables, plan, g == 1, [&](double deviation, double y) {
                group[g].add(mean + deviation, y);
                xz.add(mean + deviation, static_cast<double>(g));
                widest = std::max(widest, std::fabs(mean + deviation));
            });
        }
        SCOPED_TRACE("rxz " + std::to_string(design.rxz) + " sd " +
                     std::to_string(design.sd_sample));
        EXPECT_LE(widest, solved.truncation);
        const double rho = design.rxz;
        EXPECT_NEAR(xz.correlation(), rho, 4.0 * (1.0 - rho * rho) / std::sqrt(xz.n));
        // The SD's standard error, from the kurtosis of a two-point mixture
        // of truncated normals: below that of a normal for these designs.
        EXPECT_NEAR(xz.sd_x(), design.sd_sample, 4.0 * design.sd_sample / std::sqrt(2.0 * xz.n));
        const double r[2] = {design.r1, design.r2};
        for (std::size_t g = 0; g < 2; ++g) {
            const double n = group[g].n;
            const double v = group[g].sd_x() * group[g].sd_x();
            const double w = solved.sd_within * solved.sd_within;
            const double expected =
                r[g] * std::sqrt(v) / std::sqrt(r[g] * r[g] * v + (1 - r[g] * r[g]) * w);
            EXPECT_NEAR(group[g].correlation(), expected, 4.0 / std::sqrt(n)) << "group " << g + 1;
            EXPECT_NEAR(v, solved.group[g].selected_variance, 4.0 * v * std::sqrt(2.0 / n));
        }
    }
    for (const WindowDraw way : {WindowDraw::normal, WindowDraw::uniform_symmetric,
                                 WindowDraw::uniform, WindowDraw::exponential_tail}) {
        EXPECT_NE(std::find(ways.begin(), ways.end(), way), ways.end())
            << "way " << static_cast<int>(way) << " not drawn";
    }
}

// Within 3 standard errors of p.
void expect_power(const Design& design, std::uint64_t reps, double p, double p_error) {
    const SimulationPlan plan = plan_of(design);
    const SimulationCounts counts = run_simulation(plan, 2024, reps, 4);
    ASSERT_EQ(counts.replications, reps);
    const double share = static_cast<double>(counts.rejections) / static_cast<double>(reps);
    const double error = std::sqrt(p * (1.0 - p) / static_cast<double>(reps) + p_error * p_error);
    EXPECT_NEAR(share, p, 3.0 * error)
        << "r1 " << design.r1 << " r2 " << design.r2 << " rxz " << design.rxz << " n " << design.n1
        << "/" << design.n2 << " u " << design.sd_sample << " sided " << design.sided;
}

// With equal correlations the slopes are equal and the t test is exact, so
// the rejection rate is alpha whatever the sizes, rxz and restriction.
TEST(SimulatedPower, IsAlphaWhenTheGroupsAgree) {
    const Design designs[] = {
        {0.3, 0.3, 0.0, 100, 100, 1.0, 1.0, 0.05, 2},
        {0.5, 0.5, 0.4, 150, 50, 0.6, 1.0, 0.05, 2},
        {0.0, 0.0, -0.3, 30, 20, 0.8, 1.0, 0.05, 1},
        {-0.4, -0.4, 0.7, 6, 9, 0.75, 3.0, 0.05, 1},
    };
    for (const Design& design : designs) expect_power(design, 20'000, 0.05, 0.0);
}

// The table of the issue that asked for the simulation: 20,000 replications
// each by an independent simulation, alpha .05, rxz 0, no restriction.
TEST(SimulatedPower, AgreesWithAnIndependentSimulation) {
    struct Row {
        double r1, r2, n1, n2, power;
    };
    const Row rows[] = {{0.3, 0.5, 328, 328, 0.798},
                        {0.0, 0.5, 57, 57, 0.791},
                        {0.2, 0.5, 100, 100, 0.619},
                        {0.0, 0.3, 200, 200, 0.860},
                        {0.2, 0.4, 150, 50, 0.230}};
    for (const Row& row : rows) {
        const double their_error = std::sqrt(row.power * (1.0 - row.power) / 20'000.0);
        expect_power({row.r1, row.r2, 0.0, row.n1, row.n2, 1.0, 1.0, 0.05, 2}, 20'000, row.power,
                     their_error);
    }
}

TEST(SimulationRun, CountsDoNotDependOnTheThreads) {
    const SimulationPlan plan = plan_of({0.1, 0.4, 0.3, 40, 25, 0.7, 1.0, 0.05, 2});
    const SimulationCounts one = run_simulation(plan, 99, 1001, 1);
    EXPECT_EQ(one.replications, 1001u);
    for (unsigned threads : {2u, 8u}) {
        const SimulationCounts many = run_simulation(plan, 99, 1001, threads);
        EXPECT_EQ(many.replications, one.replications) << threads << " threads";
        EXPECT_EQ(many.rejections, one.rejections) << threads << " threads";
    }
    EXPECT_NE(run_simulation(plan, 100, 1001, 2).rejections, 0u);
}

// However late the stop comes, what was done is the first replications, so
// its counts are those of a run of that length.
TEST(SimulationRun, AStopLeavesAPrefixOfTheReplications) {
    const SimulationPlan plan = plan_of({0.2, 0.5, 0.0, 300, 300, 1.0, 1.0, 0.05, 2});
    std::atomic<bool> stop{true};
    SimulationControl control{&stop, nullptr};
    EXPECT_EQ(run_simulation(plan, 5, 1000, 2, control).replications, 0u);

    stop = false;
    std::atomic<std::uint64_t> finished{0};
    control.finished = &finished;
    SimulationCounts stopped;
    std::thread runner([&] { stopped = run_simulation(plan, 5, 1'000'000, 2, control); });
    while (finished.load() < 200) std::this_thread::yield();
    stop = true;
    runner.join();
    ASSERT_GE(stopped.replications, 200u);
    ASSERT_LT(stopped.replications, 1'000'000u);
    EXPECT_EQ(finished.load(), stopped.replications);
    const SimulationCounts again = run_simulation(plan, 5, stopped.replications, 3);
    EXPECT_EQ(again.rejections, stopped.rejections);
}

}  // namespace
}  // namespace tarnek::design
