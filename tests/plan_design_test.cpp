// tarnek-plan's design columns, run as a script runs it: the design's power
// beside the model's estimate in every row, its level and sides as inputs
// like the others, the model's flags one condition at a time, and the rows
// where the design is undefined.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "estimator/guarded_power_model.h"
#include "tests/support/plan_run.h"

namespace tarnek {
namespace {

using testing::csv_cells;
using testing::output_lines;
using testing::plan;
using testing::ProgramRun;
using testing::TemporaryFolder;

// The CSV rows of a run as maps from column name to cell.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& out) {
    const std::vector<std::string> lines = output_lines(out);
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty()) return rows;
    const std::vector<std::string> header = csv_cells(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = csv_cells(lines[i]);
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c)
            row[header[c]] = cells[c];
        rows.push_back(row);
    }
    return rows;
}

// Without moderation (r1 = r2) the t statistic is t(N - 4) whatever X is, so
// the design's power is its level, for every level and either side.
TEST(PlanDesignTest, LevelAndSidesAreListableInputsAndNoModerationGivesTheLevel) {
    const ProgramRun run =
        plan({"table", "--r1", ".3", "--r2", ".3", "--rxz", ".2", "--n1", "40", "--n2", "60",
              "--sd-sample", ".6", "--alpha", ".01,.1", "--sided", "1,2", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), 4u) << run.out;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"0.01", "1"}, {"0.01", "2"}, {"0.1", "1"}, {"0.1", "2"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("alpha"), expected[i].first);
        EXPECT_EQ(rows[i].at("sided"), expected[i].second);
        EXPECT_EQ(rows[i].at("design_power"), expected[i].first);
        EXPECT_EQ(rows[i].at("design_note"), "");
    }

    // The same from the columns of a file.
    const TemporaryFolder folder;
    const std::string file = folder.write("levels.csv", "alpha,sided\n.01,1\n.1,2\n");
    const ProgramRun from = plan({"power", "--from", file, "--r1", ".3", "--r2", ".3", "--rxz",
                                  ".2", "--n1", "40", "--n2", "60", "--format", "csv"});
    ASSERT_EQ(from.status, 0) << from.err;
    const auto file_rows = csv_rows(from.out);
    ASSERT_EQ(file_rows.size(), 2u);
    EXPECT_EQ(file_rows[0].at("design_power"), "0.01");
    EXPECT_EQ(file_rows[1].at("design_power"), "0.1");
}

TEST(PlanDesignTest, NewInputsAreRefusedOutsideTheirRangeWithStatus2) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--alpha", "0"}, "--alpha \"0\": a level must be above 0 and below 1"},
        {{"--alpha", "1"}, "--alpha \"1\": a level must be above 0 and below 1"},
        {{"--alpha", "5%"}, "--alpha \"5%\": not a number that TARNEK's prompt accepts"},
        {{"--sided", "0"}, "--sided \"0\": the test is 1- or 2-sided"},
        {{"--sided", "1.5"}, "--sided \"1.5\": the test is 1- or 2-sided"},
        {{"--sided", "1,3"}, "--sided \"3\": the test is 1- or 2-sided"},
        {{"--alpha", ".5:1.5:.5"}, "--alpha \"1\": a level must be above 0 and below 1"},
        {{"--sdy1", "0"}, "--sdy1 \"0\": an SD must be above 0"},
        {{"--sdy2", "1,-2"}, "--sdy2 \"-2\": an SD must be above 0"},
        {{"--rel-x", "1.5"}, "--rel-x \"1.5\": a reliability must be above 0 and at most 1"},
        {{"--rel-y", "0"}, "--rel-y \"0\": a reliability must be above 0 and at most 1"},
        {{"--test", "pooled,ols"}, "--test \"ols\": the tests are pooled and welch"},
    };
    for (const auto& [options, message] : cases) {
        std::vector<std::string> arguments{"table", "--r1", ".3", "--r2", ".5", "--rxz",
                                           "0",     "--n1", "50", "--n2", "50"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramRun run = plan(arguments);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err, "tarnek-plan: " + message + "\n");
        EXPECT_EQ(run.out, "");
    }
    // A bad value in a file's column fails its row only.
    const TemporaryFolder folder;
    const std::string file = folder.write("levels.csv", "sided\n2\n3\n");
    const ProgramRun run = plan({"power", "--from", file, "--r1", ".3", "--r2", ".5", "--rxz", "0",
                                 "--n1", "50", "--n2", "50", "--format", "csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(file + ":3: sided \"3\": the test is 1- or 2-sided"), std::string::npos)
        << run.err;
}

// The design's power of `simulate` against its own simulation, within four
// standard errors of the simulated share.
TEST(PlanDesignTest, DesignPowerAgreesWithTheSimulation) {
    const std::vector<std::vector<std::string>> designs = {
        {"--r1", ".3", "--r2", ".5", "--rxz", "0", "--n1", "100", "--n2", "100"},
        {"--r1", ".1", "--r2", ".4", "--rxz", ".3", "--n1", "60", "--n2", "20", "--sd-sample", ".6",
         "--alpha", ".1", "--sided", "1"},
        {"--r1", ".5", "--r2", ".2", "--rxz", "-.2", "--n1", "30", "--n2", "90", "--alpha", ".01"},
    };
    for (const std::vector<std::string>& design : designs) {
        std::vector<std::string> arguments{"simulate"};
        arguments.insert(arguments.end(), design.begin(), design.end());
        arguments.insert(arguments.end(), {"--reps", "20000", "--seed", "3", "--format", "csv"});
        const ProgramRun run = plan(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = csv_rows(run.out);
        ASSERT_EQ(rows.size(), 1u);
        const double exact = std::stod(rows[0].at("design_power"));
        const double simulated = std::stod(rows[0].at("sim_power"));
        const double se = std::sqrt(exact * (1.0 - exact) / 20000.0);
        EXPECT_NEAR(simulated, exact, 4.0 * se) << run.out;
    }
}

// Hand-worked: equal groups, no restriction, rxz 0, so v_g = sigma_w^2 = 1,
// beta_g = r_g and f^2 = (beta_2 - beta_1)^2 / (sigmabar^2 (1 / p1 + 1 / p2))
// = .04 / (.83 * 4) with sigmabar^2 = (.91 + .75) / 2.
TEST(PlanDesignTest, EffectSizesAreTheSlopeDifferenceAndCohensF2) {
    const ProgramRun run = plan({"power", "--r1", ".3", "--r2", ".5", "--rxz", "0", "--n1", "50",
                                 "--n2", "50", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(std::stod(rows[0].at("slope_difference")), 0.2, 1e-6);
    EXPECT_NEAR(std::stod(rows[0].at("f2")), 0.04 / (0.83 * 4.0), 1e-6);
}

// Equal slopes (both 0) with error SDs 1 and 2 at 150 + 50: the pooled test rejects
// far more often than alpha, and its size column says so, as simulate does;
// the text warns and names the Welch test, whose size stays near alpha.
TEST(PlanDesignTest, TheSizeColumnIsTheRejectionRateWithEqualSlopes) {
    const std::vector<std::string> design{"--r1", "0",  "--r2",   "0", "--rxz",  "0", "--n1", "150",
                                          "--n2", "50", "--sdy1", "1", "--sdy2", "2"};
    for (const std::string test : {"pooled", "welch"}) {
        std::vector<std::string> arguments{"simulate"};
        arguments.insert(arguments.end(), design.begin(), design.end());
        arguments.insert(arguments.end(),
                         {"--test", test, "--reps", "20000", "--seed", "9", "--format", "csv"});
        const ProgramRun run = plan(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = csv_rows(run.out);
        ASSERT_EQ(rows.size(), 1u);
        const double size = std::stod(rows[0].at("size"));
        EXPECT_EQ(rows[0].at("size"), rows[0].at("design_power")) << test;
        const double se = std::sqrt(size * (1.0 - size) / 20000.0);
        EXPECT_NEAR(std::stod(rows[0].at("sim_power")), size, 4.0 * se) << test;
        EXPECT_EQ(size > 0.075, test == "pooled") << size;

        std::vector<std::string> text{"power"};
        text.insert(text.end(), design.begin(), design.end());
        text.insert(text.end(), {"--test", test});
        const ProgramRun lines = plan(text);
        EXPECT_EQ(lines.out.find("--test welch") != std::string::npos, test == "pooled")
            << lines.out;
    }
}

// One design per flag, each the model's known failure at that design; the
// expected flags are worked out here through the window's own function.
TEST(PlanDesignTest, TheModelIsFlaggedOneConditionAtATime) {
    struct Case {
        std::vector<std::string> inputs;  // r1, r2, rxz, n1, n2, sd_sample
        std::string note;
    };
    const std::vector<Case> cases = {
        // No moderation, a small group 1 and strong restriction: the arc's
        // slope in N is negative, and the estimate about alpha like the design.
        {{".3", ".3", "0", "10", "90", ".2"}, "the estimate falls as N grows"},
        // .3/.6 at N = 800: lower .9990 above upper .8930.
        {{".3", ".6", "0", "400", "400", "1"},
         "the estimate falls as N grows; its interval is inverted"},
        // .1/.2 at N = 1701: the estimate .998 above the whole interval.
        {{".1", ".2", "0", "851", "850", "1"},
         "its interval leaves out the estimate; it differs from the design's power by more than "
         ".1"},
        // Unequal groups with rxz .3: the model .80, the design about .56.
        {{".2", ".4", ".3", "417", "139", "1"},
         "it differs from the design's power by more than .1"},
        // Where the model holds: .3/.5 at 328 + 328, both about .80.
        {{".3", ".5", "0", "328", "328", "1"}, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            plan({"power", "--r1", c.inputs[0], "--r2", c.inputs[1], "--rxz", c.inputs[2], "--n1",
                  c.inputs[3], "--n2", c.inputs[4], "--sd-sample", c.inputs[5], "--format", "csv"});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = csv_rows(run.out);
        ASSERT_EQ(rows.size(), 1u);
        SCOPED_TRACE(c.inputs[0] + "/" + c.inputs[1] + " at " + c.inputs[3] + "+" + c.inputs[4]);
        EXPECT_EQ(rows[0].at("model_note"), c.note);

        // The conditions themselves, from the window's model.
        const float n1 = std::stof(c.inputs[3]);
        const float n2 = std::stof(c.inputs[4]);
        PowerInputs inputs{std::stof(c.inputs[0]),
                           std::stof(c.inputs[1]),
                           std::stof(c.inputs[2]),
                           n1,
                           n2,
                           std::stof(c.inputs[5]),
                           1.0f};
        const PowerEstimate here = estimate_power(inputs);
        const double n = static_cast<double>(n1) + static_cast<double>(n2);
        inputs.n_group1 = static_cast<float>(n1 * (n + 1.0) / n);
        inputs.n_group2 = static_cast<float>(n2 * (n + 1.0) / n);
        const bool falls = estimate_power(inputs).power < here.power;
        const bool inverted = here.lower > here.upper;
        EXPECT_EQ(falls, c.note.find("falls") != std::string::npos);
        EXPECT_EQ(inverted, c.note.find("inverted") != std::string::npos);
        EXPECT_EQ(!inverted && (here.power > here.upper || here.power < here.lower),
                  c.note.find("leaves out") != std::string::npos);
        const double gap = std::fabs(here.power - std::stod(rows[0].at("design_power")));
        EXPECT_EQ(gap > 0.1, c.note.find("differs") != std::string::npos);
    }

    // The text form says it in a line after the design's power.
    const ProgramRun text =
        plan({"power", "--r1", ".3", "--r2", ".6", "--rxz", "0", "--n1", "400", "--n2", "400"});
    EXPECT_NE(text.out.find("\nModel note: the estimate falls as N grows; its interval is "
                            "inverted.\n"),
              std::string::npos)
        << text.out;
}

// The model's columns are computed for any inputs the window takes; the
// design's are NA where it is undefined, with the reason, and simulate
// refuses exactly those rows with the same words.
TEST(PlanDesignTest, UndefinedDesignsAreNaWithTheirReasonAndSimulateRefusesThem) {
    const TemporaryFolder folder;
    const std::string file = folder.write("designs.csv",
                                          "n1,n2,sd_sample\n"
                                          "50,50,.8\n"
                                          "50,50,1.5\n"
                                          "2.5,50,1\n"
                                          "1,50,1\n");
    const std::vector<std::string> notes = {
        "",
        "sd_sample / sd_population = 1.5: above 1; range enhancement is not part of the design",
        "n1 = 2.5: a group size must be a whole number from 2 to 1000000000",
        "n1 = 1: a group size must be a whole number from 2 to 1000000000",
    };
    const std::vector<std::string> inputs{"--r1", ".3", "--r2", ".5", "--rxz", "0"};
    std::vector<std::string> power{"power", "--from", file, "--format", "csv"};
    power.insert(power.end(), inputs.begin(), inputs.end());
    const ProgramRun rows_run = plan(power);
    ASSERT_EQ(rows_run.status, 0) << rows_run.err;
    const auto rows = csv_rows(rows_run.out);
    ASSERT_EQ(rows.size(), notes.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("design_note"), notes[i]);
        EXPECT_EQ(rows[i].at("design_power") == "NA", !notes[i].empty());
        EXPECT_NE(rows[i].at("power"), "NA");
    }

    std::vector<std::string> simulate{"simulate", "--from", file,     "--format", "csv",
                                      "--reps",   "100",    "--seed", "1"};
    simulate.insert(simulate.end(), inputs.begin(), inputs.end());
    const ProgramRun simulated = plan(simulate);
    EXPECT_EQ(simulated.status, 1);
    // Every input row has its output row; those not simulated carry the reason.
    const auto simulated_rows = csv_rows(simulated.out);
    ASSERT_EQ(simulated_rows.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(simulated_rows[i].at("error"), notes[i]);
    std::string refusals;
    for (std::size_t i = 1; i < notes.size(); ++i)
        refusals += "tarnek-plan: " + file + ":" + std::to_string(i + 2) + ": " + notes[i] + "\n";
    EXPECT_EQ(simulated.err, refusals);
}

}  // namespace
}  // namespace tarnek

namespace tarnek {
namespace {

// --format report: one paragraph with the design, the test, the planned N,
// its power by the design, the model beside it and the version, in plain
// decimals (the model's interval starts at 6.465056E-02 in the window's text).
TEST(PlanDesignTest, ReportIsAMethodsParagraphInPlainDecimals) {
    const std::vector<std::string> inputs{"--r1", ".3", "--r2", ".1", "--rxz", ".2"};
    std::vector<std::string> power{"power", "--n1", "60", "--n2", "60", "--format", "report"};
    power.insert(power.end(), inputs.begin(), inputs.end());
    std::vector<std::string> n{"n", "--target", ".5", "--format", "report"};
    n.insert(n.end(), inputs.begin(), inputs.end());
    std::vector<std::string> simulate{"simulate", "--n1",   "60",   "--n2",     "60",    "--seed",
                                      "4",        "--reps", "2000", "--format", "report"};
    simulate.insert(simulate.end(), inputs.begin(), inputs.end());
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {power,
         {"n1 = 60 and n2 = 60", "(N = 120)", "two-sided, at alpha = .05",
          "exact power of the test for this design is .1949",
          "estimates the power at .1809 (95% interval .0647 to .3392)"}},
        {n,
         {"smallest total N at which the exact power of this test reaches .5",
          "group 1's share .5"}},
        {simulate, {"2000 replications (seed 4)", "95% Wilson interval"}},
    };
    for (const auto& [arguments, phrases] : cases) {
        const ProgramRun run = plan(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        SCOPED_TRACE(run.out);
        EXPECT_EQ(output_lines(run.out).size(), 1u);
        for (const std::string& phrase : phrases)
            EXPECT_NE(run.out.find(phrase), std::string::npos) << phrase;
        EXPECT_NE(run.out.find(std::string("Computed with TARNEK ") + TARNEK_VERSION),
                  std::string::npos);
        for (std::size_t e = run.out.find_first_of("Ee"); e != std::string::npos;
             e = run.out.find_first_of("Ee", e + 1))
            EXPECT_FALSE(e > 0 && std::isdigit(static_cast<unsigned char>(run.out[e - 1])) &&
                         e + 1 < run.out.size() && (run.out[e + 1] == '-' || run.out[e + 1] == '+'))
                << "E-notation at " << e;
    }
}

// The report of a file's rows: a paragraph per row that was computed, read by
// its column names whatever the file carries before the inputs; a row that
// failed is told on stderr only.
TEST(PlanDesignTest, ReportOfAFileIsAParagraphPerComputedRow) {
    const TemporaryFolder folder;
    const std::string file =
        folder.write("studies.csv", "study,r1,r2,rxz,n1,n2\nA,.3,.1,.2,60,60\nB,1.5,.1,.2,60,60\n");
    const ProgramRun run = plan({"power", "--from", file, "--format", "report"});
    EXPECT_EQ(run.status, 1);
    SCOPED_TRACE(run.out);
    ASSERT_EQ(output_lines(run.out).size(), 1u);
    EXPECT_NE(run.out.find("n1 = 60 and n2 = 60"), std::string::npos);
    EXPECT_NE(run.out.find("exact power of the test for this design is .1949"), std::string::npos);
    EXPECT_NE(run.err.find(file + ":3: "), std::string::npos) << run.err;

    const std::string targets =
        folder.write("targets.csv", "r1,r2,rxz,target\n.3,.5,0,.8\n2,.4,.1,.5\n.2,.4,.1,.5\n");
    const ProgramRun n = plan({"n", "--from", targets, "--format", "report"});
    EXPECT_EQ(n.status, 1);
    const std::vector<std::string> lines = output_lines(n.out);
    ASSERT_EQ(lines.size(), 3u) << n.out;
    EXPECT_EQ(lines[0].rfind("Power analysis.", 0), 0u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("Power analysis.", 0), 0u);
    EXPECT_NE(n.err.find(targets + ":3: "), std::string::npos) << n.err;
}

}  // namespace
}  // namespace tarnek
