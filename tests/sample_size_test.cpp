/*
 * Checks find_sample_size, the search for the smallest total N whose power reaches a target,
 * against slower scans that try the totals one by one. brute_force judges by the window's
 * estimate_power and scan_design by the design library; both split N into groups in integers, so
 * they do not share the planner's decimal rounding. The remaining tests run the planner executable
 * and compare its exit status, messages and output rows, with brute_force again giving the
 * expected N for plans read from a file.
 */
#include "planner/run/sample_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/run_control.h"
#include "design/design_power.h"
#include "estimator/guarded_power_model.h"
#include "tests/support/program_run.h"

namespace tarnek::planner {
namespace {

// The share is given as numerator / denominator, so the split is computed
// here in integers, apart from the planner's decimal arithmetic.
struct Share {
    // The planner gets the same share as an ExactDecimal of digits and a power of ten: 35/100 is
    // {35, -2} and 1/40 is {25, -3}. The two forms must agree, or the scan and the planner split N
    // differently.
    std::int64_t numerator;
    std::int64_t denominator;
};

// The point of a plan with the design's defaults (alpha .05, two-sided).
PlanPoint point_of(const PowerInputs& inputs) {
    PlanPoint point;
    // Assigning through the base part changes the model inputs alone and leaves PlanPoint's own
    // members at their defaults.
    static_cast<PowerInputs&>(point) = inputs;
    return point;
}

struct Scan {
    std::optional<std::int64_t> n;
    std::optional<float> before;  // the bound at N - 1
};

// Every total from 4 to max_n through the window's own model function.
Scan brute_force(PowerInputs inputs, Share share, float target, TargetBound by,
                 std::int64_t max_n) {
    // last and last_n remember the latest total tried, so the bound at N - 1 is handed out just
    // when N - 1 had a valid split.
    std::optional<float> last;
    std::int64_t last_n = 0;
    for (std::int64_t n = 4; n <= max_n; ++n) {
        // Rounds share * n to the nearest whole number, halves up: floor(share * n + 1/2) with
        // both parts of the fraction doubled. For 35/100 and n = 10 it is (700 + 100) / 200 = 4,
        // from 3.5.
        const std::int64_t n1 =
            (2 * share.numerator * n + share.denominator) / (2 * share.denominator);
        // Both groups need at least two cases. With a share of 1/40, n = 59 gives 158 / 80 = 1 and
        // is passed over; n = 60 gives 160 / 80 = 2 and is the first one tried.
        if (n1 < 2 || n - n1 < 2) continue;
        inputs.n_group1 = static_cast<float>(n1);
        inputs.n_group2 = static_cast<float>(n - n1);
        const PowerEstimate e = estimate_power(inputs);
        const float bound = by == TargetBound::estimate ? e.power : e.lower;
        // The scan stops at the first hit and so assumes nothing about power rising with n. A NaN
        // bound compares false and counts as a miss.
        if (bound >= target) return {n, last_n == n - 1 ? last : std::nullopt};
        last = bound;
        last_n = n;
    }
    return {};
}

TEST(SampleSizeTest, AgreesWithABruteForceScan) {
    struct Case {
        PowerInputs inputs;
        Share share;
        ExactDecimal share_text;
        float target;
        TargetBound by;
        std::int64_t max_n;
    };
    // The two integer zeros in the inputs are the group sizes, which brute_force overwrites at
    // each total it tries. In case 4, n = 4 gives n1 = 1, so n = 5 is the first candidate and a
    // hit there has no bound before it.
    const std::vector<Case> cases = {
        {{0.3f, 0.5f, 0.0f, 0, 0, 1.0f, 1.0f},
         {1, 2},
         {5, -1},
         0.8f,
         TargetBound::estimate,
         100000},
        {{0.3f, 0.5f, 0.0f, 0, 0, 1.0f, 1.0f}, {1, 2}, {5, -1}, 0.8f, TargetBound::lower, 100000},
        {{0.2f, 0.4f, 0.3f, 0, 0, 0.8f, 1.0f},
         {35, 100},
         {35, -2},
         0.9f,
         TargetBound::estimate,
         100000},
        {{0.0f, 0.3f, -0.2f, 0, 0, 1.2f, 1.0f},
         {1, 40},
         {25, -3},
         0.5f,
         TargetBound::lower,
         100000},
        {{0.1f, 0.6f, 0.0f, 0, 0, 1.0f, 1.0f}, {3, 10}, {3, -1}, 0.05f, TargetBound::estimate, 100},
        // Unreachable: power NaN throughout, and a target past the largest N.
        {{1.0f, 0.5f, 0.0f, 0, 0, 1.0f, 1.0f}, {1, 2}, {5, -1}, 0.5f, TargetBound::estimate, 3000},
        {{0.3f, 0.5f, 0.0f, 0, 0, 1.0f, 1.0f}, {1, 2}, {5, -1}, 0.8f, TargetBound::estimate, 600},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const Scan expected = brute_force(c.inputs, c.share, c.target, c.by, c.max_n);
        const SampleSizeAnswer answer =
            find_sample_size({point_of(c.inputs), c.share_text, c.target, c.by, c.max_n}).value();
        ASSERT_EQ(answer.reached.has_value(), expected.n.has_value());
        if (!expected.n) continue;
        EXPECT_EQ(answer.reached->n, *expected.n);
        EXPECT_EQ(answer.reached->groups.n1 + answer.reached->groups.n2, *expected.n);
        ASSERT_EQ(answer.previous.has_value(), expected.before.has_value());
        if (expected.before) {
            const PowerEstimate& before = answer.previous->estimate;
            // Exact equality is meant: the search must arrive at the same single as the window's
            // function.
            EXPECT_EQ(c.by == TargetBound::estimate ? before.power : before.lower,
                      *expected.before);
        }
    }
    // The run control is shared and outlasts the calls, so an error raised in either search, for
    // instance over the correlation of 1, would still be pending here.
    EXPECT_EQ(run_control().pending_error.load(), 0u);
}

TEST(SampleSizeTest, NotesTheFirstFallOnTheWay) {
    // Odd totals put the extra case in group 1 (n1 = floor(N/2 + 1/2)), which
    // moves the share: the estimate rises from N = 4 to 5 and falls at 6.
    const SampleSizeAnswer answer =
        find_sample_size({point_of({0.3f, 0.5f, 0.0f, 0, 0, 1.0f, 1.0f}),
                          {5, -1},
                          0.8f,
                          TargetBound::estimate,
                          100000})
            .value();
    const PowerEstimate at4 = estimate_power({0.3f, 0.5f, 0.0f, 2, 2, 1.0f, 1.0f});
    const PowerEstimate at5 = estimate_power({0.3f, 0.5f, 0.0f, 3, 2, 1.0f, 1.0f});
    const PowerEstimate at6 = estimate_power({0.3f, 0.5f, 0.0f, 3, 3, 1.0f, 1.0f});
    // These two confirm that the model itself rises and then falls, so a change in it fails here
    // and not as a wrong first_fall.
    ASSERT_GT(at5.power, at4.power);
    ASSERT_LT(at6.power, at5.power);
    ASSERT_TRUE(answer.first_fall.has_value());
    // A fall is named by the total that is lower, 6, not by the 5 it fell from.
    EXPECT_EQ(*answer.first_fall, 6);

    // Every fall up to the answer, counted through the window's function.
    ASSERT_TRUE(answer.reached.has_value());
    std::int64_t falls = 0;
    float largest = 0.0f;
    float last = estimate_power({0.3f, 0.5f, 0.0f, 2, 2, 1.0f, 1.0f}).power;
    for (std::int64_t n = 5; n <= answer.reached->n; ++n) {
        // For a share of one half the rounding formula reduces to (n + 1) / 2, so 5 splits into 3
        // and 2.
        const std::int64_t n1 = (n + 1) / 2;
        const float power = estimate_power({0.3f, 0.5f, 0.0f, static_cast<float>(n1),
                                            static_cast<float>(n - n1), 1.0f, 1.0f})
                                .power;
        if (power < last) {
            ++falls;
            largest = std::max(largest, last - power);
        }
        last = power;
    }
    EXPECT_EQ(answer.fall_count, falls);
    EXPECT_EQ(answer.largest_fall, largest);
}

// The design's power at every total from the smallest upwards, through the
// design library itself, its groups split here in integers.
struct DesignScan {
    std::optional<std::int64_t> n;
    // Totals above power .2 whose power is below the total's before. Nearer
    // alpha, with unequal error variances or the Welch test at groups of a
    // few cases, the test's size can outweigh the gain of a case.
    int falls = 0;
};

DesignScan scan_design(design::Design design, Share share, float target, std::int64_t max_n) {
    DesignScan scan;
    // Unlike in brute_force, last is kept across totals that are passed over or unsolved, so a
    // fall is measured from the latest solved total.
    std::optional<float> last;
    for (std::int64_t n = 5; n <= max_n; ++n) {
        const std::int64_t n1 =
            (2 * share.numerator * n + share.denominator) / (2 * share.denominator);
        if (n1 < 2 || n - n1 < 2) continue;
        design.n1 = static_cast<double>(n1);
        design.n2 = static_cast<double>(n - n1);
        const design::DesignSolution solution = design::solve_design(design);
        if (!solution.solved) continue;
        // Narrowed to single before it is compared, so that it meets the single target on equal
        // terms: a double just below 0.8f may round up to it.
        const auto power = static_cast<float>(design::design_power(*solution.solved));
        if (last && power < *last && power > 0.2f) ++scan.falls;
        last = power;
        if (power >= target) {
            scan.n = n;
            return scan;
        }
    }
    return scan;
}

TEST(SampleSizeTest, ByTheDesignAgreesWithAScanOfTheDesignPower) {
    struct Case {
        PlanPoint point;
        Share share;
        ExactDecimal share_text;
        float target;
    };
    std::vector<Case> cases(4);
    cases[0] = {point_of({0.3f, 0.5f, 0.0f, 0, 0, 1.0f, 1.0f}), {1, 2}, {5, -1}, 0.8f};
    cases[1] = {point_of({0.1f, 0.5f, 0.2f, 0, 0, 0.8f, 1.0f}), {3, 10}, {3, -1}, 0.9f};
    cases[1].point.alpha = 0.01f;
    cases[1].point.sided = 1.0f;
    cases[2] = {point_of({0.2f, 0.6f, -0.3f, 0, 0, 1.0f, 1.0f}), {13, 20}, {65, -2}, 0.7f};
    cases[2].point.sdy2 = 1.5f;
    cases[2].point.test = 1.0f;  // welch
    // Error variances .1875 and .91: the pooled test's size zig-zags with the
    // odd totals' extra case in group 1, and so does the power at every N;
    // bisection alone answers 941 here, where N = 939 reaches .27 already.
    cases[3] = {point_of({0.5f, 0.3f, 0.0f, 0, 0, 1.0f, 1.0f}), {1, 2}, {5, -1}, 0.27f};
    cases[3].point.sided = 1.0f;
    // An error variance is sdy squared times (1 - r squared): .25 * (1 - .25) = .1875 in group 1,
    // and 1 - .09 = .91 in group 2, where sdy2 keeps its default of 1.
    cases[3].point.sdy1 = 0.5f;
    // The same with the share .3 and a target near alpha.
    cases.push_back(cases[3]);
    cases[4].share = {3, 10};
    cases[4].share_text = {3, -1};
    cases[4].target = 0.12f;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const std::int64_t max_n = 3000;
        const PlanPoint& p = c.point;
        design::Design design;
        design.r1 = p.r_xy_group1;
        design.r2 = p.r_xy_group2;
        design.rxz = p.r_xz;
        design.sd_sample = p.sd_x_sample;
        design.sd_population = p.sd_x_population;
        design.alpha = p.alpha;
        design.sided = static_cast<int>(p.sided);
        design.sdy1 = p.sdy1;
        design.sdy2 = p.sdy2;
        design.test = p.test == 1.0f ? design::TestKind::welch : design::TestKind::pooled;
        const DesignScan scan = scan_design(design, c.share, c.target, max_n);
        // Case 4 is left out because its count is always 0: the scan stops once power reaches .12,
        // and falls count only above .2. Case 3 must have falls, or it would not try the search on
        // a power that goes up and down.
        if (i < 3) {
            EXPECT_EQ(scan.falls, 0);  // the design's power rises with N
        } else if (i == 3) {
            EXPECT_GT(scan.falls, 0);
        }
        const Checked<SampleSizeAnswer> answer =
            find_sample_size({c.point, c.share_text, c.target, TargetBound::design, max_n});
        ASSERT_TRUE(answer.ok()) << answer.message();
        ASSERT_EQ(answer.value().reached.has_value(), scan.n.has_value());
        if (!scan.n) continue;
        EXPECT_EQ(answer.value().reached->n, *scan.n);
        ASSERT_TRUE(answer.value().previous.has_value());
        EXPECT_EQ(answer.value().previous->n, *scan.n - 1);
        EXPECT_LT(answer.value().previous->design_power, c.target);
    }
}

TEST(SampleSizeTest, ProgramReportsAnUnreachableTargetWithStatus3) {
    // An unreached target still yields a CSV row: the inputs stay, while the group sizes, the
    // results and N become NA. The correlations and the limit of 600 are those of the last
    // brute-force case.
    const auto run = testing::run_program(
        TARNEK_PLAN_EXECUTABLE, {"n", "--r1", ".3", "--r2", ".5", "--rxz", "0", "--target", ".8",
                                 "--max-n", "600", "--by", "estimate", "--format", "csv"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "tarnek-plan: the target .8 by the estimate is not reached up to N = 600\n");
    EXPECT_EQ(run.out,
              "r1,r2,rxz,n1,n2,sd_sample,sd_population,alpha,sided,sdy1,sdy2,rel_x,rel_y,test,"
              "power,lower,upper,"
              "design_power,size,slope_difference,f2,model_note,design_note,target,by,n,power_"
              "before,lower_before,"
              "design_power_before,monotone\n"
              "0.3,0.5,0,NA,NA,1,1,0.05,2,1,1,1,1,pooled,NA,NA,NA,NA,NA,NA,NA,,,0.8,estimate,NA,NA,"
              "NA,NA,NA\n");

    // Without moderation the design's power is alpha at every N: never reached.
    const auto flat = testing::run_program(
        TARNEK_PLAN_EXECUTABLE, {"n", "--r1", ".3", "--r2", ".3", "--rxz", "0", "--target", ".8"});
    // This run gives neither --by nor --max-n, so the message also pins the defaults: the design's
    // power and 100000.
    EXPECT_EQ(flat.status, 3);
    EXPECT_EQ(flat.err,
              "tarnek-plan: the target .8 by the design's power is not reached up to N = 100000: "
              "with r1 = r2 there is no moderation, and the design's power is alpha (.05) at "
              "every N\n");
    EXPECT_EQ(flat.out, "");
}

TEST(SampleSizeTest, ProgramRefusesBadSettingsWithStatus2) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--target", "1.5"}, "--target \"1.5\": a target power is above 0 and at most 1"},
        {{"--target", "0"}, "--target \"0\": a target power is above 0 and at most 1"},
        {{}, "--target is needed (or a column target in the --from file)"},
        {{"--target", ".8", "--share1", "1"},
         "--share1 \"1\": a share is a decimal number above 0 and below 1"},
        {{"--target", ".8", "--share1", "&H1"},
         "--share1 \"&H1\": a share is a decimal number above 0 and below 1"},
        {{"--target", ".8", "--by", "upper"},
         "--by \"upper\": the target is judged by design, estimate or lower"},
        // By the design, inputs it does not take are refused in its words.
        {{"--target", ".8", "--sd-sample", "1.5"},
         "sd_sample / sd_population = 1.5: above 1; range enhancement is not part of the design"},
        {{"--target", ".8", "--max-n", "3"},
         "--max-n \"3\": the largest N is a whole number from 4 to 16777216"},
        {{"--target", ".8", "--max-n", "100.5"},
         "--max-n \"100.5\": the largest N is a whole number from 4 to 16777216"},
    };
    for (const auto& [settings, message] : cases) {
        // The settings are added to correlations that are accepted by themselves, so the refusal
        // must come from the setting under test.
        std::vector<std::string> arguments{"n", "--r1", ".3", "--r2", ".5", "--rxz", "0"};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        const auto run = testing::run_program(TARNEK_PLAN_EXECUTABLE, arguments);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err, "tarnek-plan: " + message + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(SampleSizeTest, FileRowsCarryTheirOwnTargetsAndStayInOrder) {
    const testing::TemporaryFolder folder;
    // The patterns of i % 5, i % 3 and i % 2 repeat together after 30 rows, so 40 rows hold all 30
    // combinations and ten repeats. For example, i = 7 writes .3,.6,.7,lower.
    std::string content = "r1,r2,target,by\n";
    for (int i = 0; i < 40; ++i)
        content += ".3,." + std::to_string(4 + i % 5) + ",." + std::to_string(6 + i % 3) + "," +
                   (i % 2 ? "lower" : "estimate") + "\n";
    content += ".3,.5,.8,upper\n";
    const std::string file = folder.write("plans.csv", content);
    // Eight threads may finish rows out of order; the checks by line index below hold the output
    // to the order of the file.
    const auto run = testing::run_program(
        TARNEK_PLAN_EXECUTABLE,
        {"n", "--from", file, "--rxz", "0", "--format", "csv", "--threads", "8"});
    EXPECT_EQ(run.status, 1);
    // Before it, the warnings of rows whose model differs from the design.
    EXPECT_TRUE(
        run.err.ends_with("\ntarnek-plan: " + file +
                          ":42: by \"upper\": the target is judged by design, estimate or lower\n"))
        << run.err;
    const std::vector<std::string> lines = testing::output_lines(run.out);
    ASSERT_EQ(lines.size(), 42u);  // the bad row too, with its reason
    // The reason is the last cell, after the final NA; the + 4 steps over the four characters of
    // the search text. It is quoted as CSV, with its inner quotes doubled.
    EXPECT_EQ(lines[41].substr(lines[41].rfind(",NA,") + 4),
              "\"by \"\"upper\"\": the target is judged by design, estimate or lower\"");
    for (int i = 0; i < 40; ++i) {
        const float r2[] = {0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
        const PowerInputs inputs{0.3f, r2[i % 5], 0.0f, 0, 0, 1.0f, 1.0f};
        const float target = i % 3 == 0 ? 0.6f : i % 3 == 1 ? 0.7f : 0.8f;
        const TargetBound by = i % 2 ? TargetBound::lower : TargetBound::estimate;
        const Scan expected = brute_force(inputs, {1, 2}, target, by, 100000);
        ASSERT_TRUE(expected.n);
        // Appended: GCC 12 at -O3 warns (-Wrestrict) about "," + std::to_string().
        std::string n_cell = ",";
        n_cell += std::to_string(*expected.n);
        // The commas on both sides make it a whole cell, so 61 is not found inside 661.
        n_cell += ',';
        EXPECT_NE(lines[static_cast<std::size_t>(i) + 1].find(n_cell), std::string::npos)
            << "row " << i << ": " << lines[static_cast<std::size_t>(i) + 1];
    }
}

}  // namespace
}  // namespace tarnek::planner
