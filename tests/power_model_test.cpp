/*
 * Holds the float power model to exact bits, from its single steps up to the size search built on
 * it. The window's step table is run either through compute_power_work, which keeps every
 * intermediate value, or through estimate_power, which returns power, lower and upper. The
 * unguarded variant is then compared with the window's, and the size sweep with the unguarded
 * variant. Errors travel through the global run control, which the fixture resets around each
 * test, while the hook writes to two global lists that a test must clear before it reads them.
 */
#include "estimator/guarded_power_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/run_control.h"
#include "estimator/model/power_model.h"
#include "estimator/model/power_step_table.h"
#include "estimator/model/power_steps.h"
#include "estimator/model/size_sweep.h"

namespace tarnek {
namespace {

// Floats are compared by their bits: the model is exact, not approximate.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

::testing::AssertionResult same_bits(float actual, float expected) {
    // Stricter than ==, which takes 0 and -0 as equal, and also usable for NaN, which == never
    // matches. On failure the values are printed as hexfloat, because rounded decimals can look
    // the same when only the last bit differs.
    if (bits(actual) == bits(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

// The window's steps, and every value they store for these inputs.
std::span<const PowerStep> window_steps() { return power_detail::step_table<guarded_log>; }

// Runs the window's own steps on a fresh work area and returns all of it, so that tests can look
// at values estimate_power does not hand out.
PowerWork compute_power_work(const PowerInputs& inputs) {
    PowerWork work;
    work.inputs = inputs;
    run_power_steps(work, ignore_step, window_steps());
    return work;
}

// Run control is global to the process. Without a reset on both sides, an error left pending by
// one test would fail the next one's check that nothing is pending.
class PowerModelTest : public ::testing::Test {
protected:
    void SetUp() override { reset_run_control(); }
    void TearDown() override { reset_run_control(); }
};

TEST_F(PowerModelTest, WorkedExampleMatchesEveryIntermediateValue) {
    // Several values are centred: the total is 120 - 180 = -60, the share .5 - .3 = .2, the ratio
    // of deviations 1 - .6 = .4. The arcs become results as the squared sine of their half: .8787
    // / 2 has the sine .4254, whose square is .1809, the power expected for these inputs in the
    // next test.
    const PowerWork w = compute_power_work({0.3f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f});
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

// The order is power, lower, upper. All three are floats, so swapped numbers in a row would still
// compile.
struct FiniteCase {
    PowerInputs inputs;
    float power, lower, upper;
};

TEST_F(PowerModelTest, EstimatesAreBitExact) {
    // The last case has a group of -10. The total is still 10 and not zero, so the model returns
    // ordinary numbers: a negative size is not refused here.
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

// One input set for each step whose precision is a choice: computed in the
// other precision, that step alone changes at least one result bit for its
// set. Inputs and results come from tools/power_model_reference.py, which
// evaluates the model in exact arithmetic with hand-made IEEE rounding.
TEST_F(PowerModelTest, EveryPrecisionChoiceIsPinned) {
    // The text names the precision choice and the line of its step. Some rows share one input set,
    // as those for 78, 80 and 82 do, so a single wrong step can fail several rows at once. Lower
    // may exceed upper, as with .900 and .599 in the first row; that is the model's result and
    // must not be sorted.
    struct PinnedCase {
        const char* pins;
        PowerInputs inputs;
        float power, lower, upper;
    };
    // clang-format off
    const PinnedCase cases[] = {
    {"ratio in double at 47", {0.384f, 0.851f, 0.66f, 385.0f, 58.0f, 0.4f, 1.9f},
     0.766855001f, 0.900073886f, 0.598560989f},
    {"ratio in double at 48", {-0.547f, -0.4f, 0.45f, 222.0f, 363.0f, 0.8f, 2.87f},
     0.282257617f, 0.136090308f, 0.457044661f},
    {"ratio in double at 50", {-0.08f, 0.7f, -0.1f, 201.0f, 288.0f, 0.55f, 0.8f},
     0.757788241f, 0.893595278f, 0.588097751f},
    {"centring in single at 57", {0.2f, -0.15f, 0.7f, 77.0f, 376.0f, 1.6f, 1.9f},
     0.517891586f, 0.33856082f, 0.69487071f},
    {"centring in single at 58", {-0.2f, 0.1f, 0.2f, 131.0f, 76.0f, 0.70f, 0.9f},
     0.371408433f, 0.207586735f, 0.55213201f},
    {"centring in single at 59", {0.1f, 0.68f, 0.29f, 30.0f, 365.0f, 0.5f, 0.76f},
     0.781548142f, 0.615724921f, 0.910365045f},
    {"centring in single at 61", {0.60f, 0.5f, 0.7f, 110.0f, 222.0f, 2.68f, 1.01f},
     0.495293647f, 0.317341715f, 0.673864186f},
    {"sum in single at 76", {0.4f, 0.4f, 0.1f, 122.0f, 319.0f, 0.7f, 2.3f},
     0.0282564871f, 0.000179052848f, 0.118339196f},
    {"coefficients in single at 76", {-0.394f, -0.3f, 0.6f, 110.0f, 205.0f, 2.6f, 1.12f},
     0.351988286f, 0.191436276f, 0.5319947f},
    {"sine in single at 78", {0.1f, -0.5f, 0.1f, 334.0f, 201.0f, 0.5f, 1.4f},
     0.994754493f, 0.987994373f, 0.936484814f},
    {"sine in single at 82", {0.1f, -0.5f, 0.1f, 334.0f, 201.0f, 0.5f, 1.4f},
     0.994754493f, 0.987994373f, 0.936484814f},
    {"sine in single at 83", {0.4f, 0.4f, 0.1f, 122.0f, 319.0f, 0.7f, 2.3f},
     0.0282564871f, 0.000179052848f, 0.118339196f},
    {"interval in single at 80", {0.1f, -0.5f, 0.1f, 334.0f, 201.0f, 0.5f, 1.4f},
     0.994754493f, 0.987994373f, 0.936484814f},
    {"interval in single at 81", {0.4f, 0.4f, 0.1f, 122.0f, 319.0f, 0.7f, 2.3f},
     0.0282564871f, 0.000179052848f, 0.118339196f},
    };
    // clang-format on
    for (const PinnedCase& c : cases) {
        // Adds the pinned choice to every failure below, which otherwise would show only two
        // floats.
        SCOPED_TRACE(c.pins);
        const PowerEstimate e = estimate_power(c.inputs);
        EXPECT_TRUE(same_bits(e.power, c.power));
        EXPECT_TRUE(same_bits(e.lower, c.lower));
        EXPECT_TRUE(same_bits(e.upper, c.upper));
    }
}

TEST_F(PowerModelTest, TotalOf180CentresToExactZero) {
    // 90 + 90 equals the centre of 180, so the total must come out as +0, bit for bit.
    const PowerWork w = compute_power_work({0.3f, 0.1f, 0.2f, 90.0f, 90.0f, 1.0f, 1.0f});
    EXPECT_TRUE(same_bits(w.n_total, 0.0f));
    // The products keep the sign of their other factor: -0 where it is negative.
    EXPECT_EQ(w.total_ratio, 0.0f);
    // The gap is negative for these correlations (-.1888 in the worked example), so its product
    // with 0 is -0. EXPECT_EQ accepts that, where same_bits would fail.
    EXPECT_EQ(w.gap_total, 0.0f);
    EXPECT_EQ(w.share_total, 0.0f);
}

TEST_F(PowerModelTest, DegenerateInputsGiveNaNWithoutError) {
    // Each case divides by zero somewhere: a correlation of 1 gives 2 / 0, sizes of 0 and 0 give 0
    // / 0, sizes of 60 and -60 give 60 / 0. Infinity has a logarithm, so no error is raised, and
    // the infinity or NaN runs on into the sine, which makes all three results NaN. A correlation
    // of -1 is different, because its ratio is 0.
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
// Holds the lines at which an error was found pending. The fixture does not empty it.
std::vector<std::uint32_t> error_lines;
// Clearing the pending error is what ties it to one line and lets a run report several. Left in
// place, it would be found again, and noted again, at every later line.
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
    // The run goes on after the error with 0 in place of the logarithm, so the results are finite
    // and not NaN. The last check reads the stored 0 itself.
    const PowerEstimate e =
        estimate_power({-1.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}, note_line);
    EXPECT_TRUE(same_bits(e.power, 0.098567538f));
    EXPECT_TRUE(same_bits(e.lower, 0.0186722912f));
    EXPECT_TRUE(same_bits(e.upper, 0.231226459f));
    EXPECT_TRUE(same_bits(
        compute_power_work({-1.0f, 0.1f, 0.2f, 60.0f, 60.0f, 1.0f, 1.0f}).z_group1, 0.0f));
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
    // No input reaches the limits (a squared sine lies in [0, 1]), so the
    // limiting steps run alone on results set out of range.
    std::vector<PowerStep> limiting;
    // A step with a test of its own is a limiting one; the others have none. Their order in the
    // table is kept.
    for (const PowerStep& step : window_steps()) {
        if (step.holds != nullptr) limiting.push_back(step);
    }
    PowerWork work;
    // Power is above 1, lower is below 0 and upper is NaN. Comparisons with NaN are false, so
    // upper's limits neither report nor change it, and only two steps are heard, twice each.
    work.estimate = {1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
    heard_lines.clear();
    run_power_steps(work, note_line, limiting);
    EXPECT_EQ(heard_lines, (std::vector<std::uint32_t>{85, 85, 89, 89}));
    EXPECT_TRUE(same_bits(work.estimate.power, 1.0f));
    EXPECT_TRUE(same_bits(work.estimate.lower, 0.0f));
    EXPECT_TRUE(std::isnan(work.estimate.upper));
}

// The planner's variant, callable from any thread: the same bits wherever
// the window raises no error, and no error recorded where it would.
TEST_F(PowerModelTest, UnguardedVariantGivesTheSameBitsAndRecordsNothing) {
    // The lowest value is the float next to -1, whose ratio is tiny but still positive, so the
    // grid comes as near to the error as it can without raising it. The 1, the zero sizes and the
    // zero deviations bring in infinities and NaN.
    const float correlations[] = {-0.99999994f, -0.5f, 0.0f, 0.1f, 0.3f, 0.95f, 1.0f};
    const float sizes[] = {-10.0f, 0.0f, 2.0f, 60.0f, 1000.0f};
    const float deviations[] = {0.0f, 0.5f, 1.0f};
    for (const float r : correlations)
        for (const float n : sizes)
            for (const float sd : deviations) {
                const PowerInputs inputs{r, 0.2f, -r / 2.0f, n, 60.0f, sd, 1.0f};
                const PowerEstimate window = estimate_power(inputs);
                const PowerEstimate plain = estimate_checked_power(inputs);
                SCOPED_TRACE(std::to_string(r) + " " + std::to_string(n) + " " +
                             std::to_string(sd));
                // Comparing bits lets NaN results be checked too, down to their sign and payload.
                EXPECT_EQ(bits(plain.power), bits(window.power));
                EXPECT_EQ(bits(plain.lower), bits(window.lower));
                EXPECT_EQ(bits(plain.upper), bits(window.upper));
            }
    // Confirms that the guarded runs raised nothing over the whole grid, which the comparison
    // relies on.
    EXPECT_EQ(run_control().pending_error.load(), 0u);

    // All three correlations are impossible, with ratios of 0, -3 and -.5, so the guarded steps
    // would report each of them.
    estimate_checked_power({-1.0f, 2.0f, -3.0f, 60.0f, 60.0f, 1.0f, 1.0f});
    EXPECT_EQ(run_control().pending_error.load(), 0u);
    EXPECT_EQ(run_control().check_requested.load(), 0);
}

// The sample size search's sweep gives the checked model's bits at every
// size: random inputs (correlations of 1 and clamped powers among them), the
// sizes of a search from 4 up.
TEST(SizeSweepTest, GivesTheModelsBitsAtEverySize) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(20261225);
    std::uniform_real_distribution<float> correlation(-0.99f, 0.99f);
    std::uniform_real_distribution<float> sd(0.05f, 3.0f);
    std::vector<PowerInputs> inputs;
    // Both sizes stay 0 here, because the loop below fills them in for each total.
    for (int k = 0; k < 200; ++k)
        inputs.push_back({correlation(random), correlation(random), correlation(random), 0.0f, 0.0f,
                          sd(random), sd(random)});
    inputs.push_back({1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f});   // NaN
    inputs.push_back({0.9f, -0.9f, 0.0f, 0.0f, 0.0f, 3.0f, 0.5f});  // power clamped at 1
    inputs.push_back({0.0f, 0.01f, 0.9f, 0.0f, 0.0f, 0.1f, 2.0f});  // lower clamped at 0
    for (const PowerInputs& fixed : inputs) {
        // Built once per input set and then asked for every size, as a search would do, so
        // anything it keeps between calls must not depend on the size before.
        const SizeSweep sweep(fixed);
        // Totals run 4, 11, 18 and so on up to exactly 3000, and steps of 7 pass through every
        // remainder of a division by 3.
        for (int n = 4; n <= 3000; n += 7) {
            PowerInputs at = fixed;
            // Integer division leaves the remainder to group 2, so the groups always add up to n:
            // 11 splits into 3 and 8.
            at.n_group1 = static_cast<float>(n / 3);
            at.n_group2 = static_cast<float>(n - n / 3);
            const PowerEstimate expected = estimate_checked_power(at);
            // ASSERT stops at the first difference, since 203 input sets at 429 sizes each could
            // otherwise fail tens of thousands of times. The set that gives NaN can pass only
            // because bits are compared.
            ASSERT_TRUE(same_bits(sweep.power(at.n_group1, at.n_group2), expected.power)) << n;
            ASSERT_TRUE(same_bits(sweep.lower(at.n_group1, at.n_group2), expected.lower)) << n;
        }
    }
}

}  // namespace
}  // namespace tarnek
