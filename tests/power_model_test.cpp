#include "estimator/power_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/run_control.h"

namespace tarnek {
namespace {

// Floats are compared by their bits: the model is exact, not approximate.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

::testing::AssertionResult same_bits(float actual, float expected) {
    if (bits(actual) == bits(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

class PowerModelTest : public ::testing::Test {
protected:
    void SetUp() override { reset_run_control(); }
    void TearDown() override { reset_run_control(); }
};

PowerWork run_steps(const PowerInputs& inputs) {
    PowerWork work;
    work.inputs = inputs;
    for (const PowerStep& step : power_steps()) {
        if (step.holds == nullptr || step.holds(work)) step.compute(work);
    }
    return work;
}

TEST_F(PowerModelTest, WorkedExampleMatchesEveryIntermediateValue) {
    const PowerWork w = run_steps({0.3f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f});
    EXPECT_TRUE(same_bits(w.z_group1, 0.309519589f));
    EXPECT_TRUE(same_bits(w.z_group2, 0.100335389f));
    EXPECT_TRUE(same_bits(w.z_gap, -0.188815802f));
    EXPECT_TRUE(same_bits(w.z_xz, -0.372267455f));
    EXPECT_TRUE(same_bits(w.sd_ratio, 0.400000006f));
    EXPECT_TRUE(same_bits(w.n_total, -60.0f));
    EXPECT_TRUE(same_bits(w.share_group1, 0.200000003f));
    EXPECT_TRUE(same_bits(w.arc_power, 0.878734767f));
    EXPECT_TRUE(same_bits(w.arc_upper, 1.24329472f));
    EXPECT_TRUE(same_bits(w.arc_lower, 0.514174759f));
    EXPECT_EQ(run_control().pending_error.load(), 0u);
}

struct FiniteCase {
    PowerInputs inputs;
    float power, lower, upper;
};

TEST_F(PowerModelTest, EstimatesAreBitExact) {
    const std::vector<FiniteCase> cases = {
        {{0.3f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, 0.180937096f, 0.0646505579f, 0.33916077f},
        {{0.5f, 0.2f, 0.3f, 100.0f, 50.0f, 0.8f, 1.0f}, 0.367784858f, 0.204550341f, 0.548397541f},
        {{0.3f, 0.1f, 0.2f, -10.0f, 20.0f, 1.0f, 1.0f},
         0.0295237117f,
         9.2127033e-05f,
         0.120794013f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const PowerEstimate e = estimate_power(cases[i].inputs);
        EXPECT_TRUE(same_bits(e.power, cases[i].power));
        EXPECT_TRUE(same_bits(e.lower, cases[i].lower));
        EXPECT_TRUE(same_bits(e.upper, cases[i].upper));
        EXPECT_EQ(run_control().pending_error.load(), 0u);
    }
}

TEST_F(PowerModelTest, TotalOf180CentresToExactZero) {
    const PowerWork w = run_steps({0.3f, 0.1f, 0.2f, 90.0f, 90.0f, 1.0f, 1.0f});
    EXPECT_TRUE(same_bits(w.n_total, 0.0f));
    // The products keep the sign of their other factor: -0 where it is negative.
    EXPECT_EQ(w.total_ratio, 0.0f);
    EXPECT_EQ(w.gap_total, 0.0f);
    EXPECT_EQ(w.share_total, 0.0f);
}

TEST_F(PowerModelTest, DegenerateInputsGiveNaNWithoutError) {
    const std::vector<PowerInputs> cases = {
        {1.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f},  {0.3f, 1.0f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f},
        {0.3f, 0.1f, 1.0f, 60.0f, 60.0f, 1.0f, 1.0f},  {0.3f, 0.1f, 0.2f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.3f, 0.1f, 0.2f, 60.0f, -60.0f, 1.0f, 1.0f}, {0.3f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const PowerEstimate e = estimate_power(cases[i]);
        EXPECT_TRUE(std::isnan(e.power));
        EXPECT_TRUE(std::isnan(e.lower));
        EXPECT_TRUE(std::isnan(e.upper));
        EXPECT_EQ(run_control().pending_error.load(), 0u);
    }
}

// The hook stands in for the statement check: it notes each line, and where
// an error is pending it "answers Yes" by clearing it, as the dialog would.
std::vector<std::uint32_t> heard_lines;
std::vector<std::uint32_t> error_lines;
void note_line(std::uint32_t line) {
    heard_lines.push_back(line);
    if (run_control().pending_error.load() != 0) {
        error_lines.push_back(line);
        run_control().pending_error.store(0);
        run_control().check_requested.store(0);
    }
}

TEST_F(PowerModelTest, ImpossibleCorrelationIsReportedAtItsLineAndStoredAsZero) {
    struct ErrorCase {
        PowerInputs inputs;
        std::vector<std::uint32_t> lines;
    };
    const std::vector<ErrorCase> cases = {
        {{-1.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, {47}},
        {{-1.5f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, {47}},
        {{2.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, {47}},
        {{0.3f, -1.0f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, {48}},
        {{-1.0f, 0.1f, 3.0f, 60.0f, 60.0f, 1.0f, 1.0f}, {47, 50}},
        {{-2.0f, -2.0f, -2.0f, 60.0f, 60.0f, 1.0f, 1.0f}, {47, 48, 50}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        error_lines.clear();
        estimate_power(cases[i].inputs, note_line);
        EXPECT_EQ(error_lines, cases[i].lines);
    }

    error_lines.clear();
    const PowerEstimate e =
        estimate_power({-1.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, note_line);
    EXPECT_TRUE(same_bits(e.power, 0.098567538f));
    EXPECT_TRUE(same_bits(e.lower, 0.0186722912f));
    EXPECT_TRUE(same_bits(e.upper, 0.231226459f));
    EXPECT_TRUE(same_bits(run_steps({-1.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}).z_group1, 0.0f));
}

TEST_F(PowerModelTest, HookHearsEveryOrdinaryStepAndNoLimitingStep) {
    heard_lines.clear();
    estimate_power({0.3f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, note_line);
    const std::vector<std::uint32_t> expected = {47, 48, 49, 50, 51, 52, 53, 57, 58,
                                                 59, 60, 61, 65, 66, 67, 68, 69, 70,
                                                 71, 72, 74, 76, 78, 80, 81, 82, 83};
    EXPECT_EQ(heard_lines, expected);
}

TEST_F(PowerModelTest, LimitingStepsReportTwiceOnlyWhenTheirTestHolds) {
    PowerWork work;
    work.estimate = {1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<std::uint32_t> calls;
    for (const PowerStep& step : power_steps()) {
        if (step.holds == nullptr) continue;
        if (step.holds(work)) {
            calls.push_back(step.line);
            step.compute(work);
            calls.push_back(step.line);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{85, 85, 89, 89}));
    EXPECT_TRUE(same_bits(work.estimate.power, 1.0f));
    EXPECT_TRUE(same_bits(work.estimate.lower, 0.0f));
    EXPECT_TRUE(std::isnan(work.estimate.upper));
}

// The planner's variant, callable from any thread: the same bits wherever
// the window raises no error, and no error recorded where it would.
TEST_F(PowerModelTest, UnguardedVariantGivesTheSameBitsAndRecordsNothing) {
    const float correlations[] = {-0.99999994f, -0.5f, 0.0f, 0.1f, 0.3f, 0.95f, 1.0f};
    const float sizes[] = {-10.0f, 0.0f, 2.0f, 60.0f, 1000.0f};
    const float deviations[] = {0.0f, 0.5f, 1.0f};
    for (const float r : correlations)
        for (const float n : sizes)
            for (const float sd : deviations) {
                const PowerInputs inputs{r, 0.2f, -r / 2.0f, n, 60.0f, sd, 1.0f};
                const PowerEstimate window = estimate_power(inputs);
                const PowerEstimate plain = estimate_power_unguarded(inputs);
                SCOPED_TRACE(std::to_string(r) + " " + std::to_string(n) + " " +
                             std::to_string(sd));
                EXPECT_EQ(bits(plain.power), bits(window.power));
                EXPECT_EQ(bits(plain.lower), bits(window.lower));
                EXPECT_EQ(bits(plain.upper), bits(window.upper));
            }
    EXPECT_EQ(run_control().pending_error.load(), 0u);

    estimate_power_unguarded({-1.0f, 2.0f, -3.0f, 60.0f, 60.0f, 1.0f, 1.0f});
    EXPECT_EQ(run_control().pending_error.load(), 0u);
    EXPECT_EQ(run_control().check_requested.load(), 0);
}

}  // namespace
}  // namespace tarnek
