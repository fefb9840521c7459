// tarnek-plan power, run as a script runs it: the window's result lines digit
// for digit, inputs read as the window's prompt reads them, and each refusal
// with its message and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/plan_run.h"

namespace tarnek {
namespace {

using testing::plan;
using testing::ProgramRun;

// The values bring their own leading blank, since the text is joined straight after the equals
// sign: " .1809371" gives "Estimated Power = .1809371 ***". Both lines end in a newline, so the
// length of the result marks exactly where the window's part of the output stops.
std::string result_lines(const std::string& power, const std::string& interval) {
    return "                *** Estimated Power =" + power + " ***\n" +
           "                *** 95% CI =" + interval + " ***\n";
}

// Expected lines are the window's, as its documentation gives them.
TEST(PlanPowerTest, RepeatsTheWindowsResultLines) {
    // The arguments leave out the verb, which the loop below puts in front; `lines` is the text
    // that standard output has to start with.
    struct Case {
        std::vector<std::string> arguments;
        std::string lines;
    };
    // The third case pins down that a group size of -10 still gives an estimate and status 0 here,
    // although simulate refuses such sizes. In the last one &O74 is octal, 7 x 8 + 4 = 60, so both
    // groups are 60 as in the first case, and the two standard deviations are 1 in hexadecimal and
    // in binary.
    const std::vector<Case> cases = {
        {{"--r1", "0.3", "--r2", "0.1", "--rxz", "0.2", "--n1", "60", "--n2", "60"},
         result_lines(" .1809371", " 6.465056E-02 to .3391608")},
        {{"--r1", ".5", "--r2", ".2", "--rxz", ".3", "--n1", "100", "--n2", "50", "--sd-sample",
          ".8", "--sd-population", "1"},
         result_lines(" .3677849", " .2045503 to .5483975")},
        {{"--r1", ".3", "--r2", ".1", "--rxz", ".2", "--n1", "-10", "--n2", "20"},
         result_lines(" 2.952371E-02", " 9.212703E-05 to .120794")},
        // Texts that need the entry check: .3, 3E-1 and &H3C (60) give the
        // same singles as 0.3 and 60, so the same lines.
        {{"--r1", "3E-1", "--r2", ".1", "--rxz", "2e-1", "--n1", "&H3C", "--n2", "&O74",
          "--sd-sample", "&H1", "--sd-population", "&B1"},
         result_lines(" .1809371", " 6.465056E-02 to .3391608")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"power"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = plan(arguments);
        // Index 0 is the verb and index 1 is --r1, so index 2 is the text of r1. It differs in the
        // four cases and therefore tells which one failed.
        SCOPED_TRACE(arguments[2]);
        EXPECT_EQ(run.status, 0) << run.err;
        // The window's two lines exactly, then the design's power.
        EXPECT_EQ(run.out.substr(0, c.lines.size()), c.lines);
        // rfind with position 0 can match at the very start and nowhere else, so this is a test
        // for a prefix. The digits of the design's power are left open here.
        EXPECT_EQ(run.out.substr(c.lines.size()).rfind("Design power", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// The German locale writes a decimal comma, which would split one CSV number into two cells. The
// run under LC_ALL=C is checked against fixed text first, and the other run must then equal it
// byte for byte.
TEST(PlanPowerTest, OutputDoesNotFollowTheLocale) {
    const std::vector<std::string> arguments{"power", "--r1",     ".3",   "--r2", ".1",
                                             "--rxz", ".2",       "--n1", "60",   "--n2",
                                             "60",    "--format", "csv"};
    const ProgramRun plain = plan(arguments, {"LC_ALL=C"});
    const ProgramRun comma = plan(arguments, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')),
              "r1,r2,rxz,n1,n2,sd_sample,sd_population,alpha,sided,sdy1,sdy2,rel_x,rel_y,test,"
              "power,lower,upper,"
              "design_power,size,slope_difference,f2,model_note,design_note");
    // The expected text starts with a newline, and its position must be that of the first newline
    // in the output, so the row has to follow the header directly. Options not given appear with
    // their defaults, such as alpha 0.05 and 2 sides. The upper limit has more digits than in the
    // window, 0.33916077 against .3391608. The closing "0." is the start of design_power, whose
    // further digits are not fixed.
    EXPECT_EQ(
        plain.out.find(
            "\n0.3,0.1,0.2,60,60,1,1,0.05,2,1,1,1,1,pooled,0.1809371,0.06465056,0.33916077,0."),
        plain.out.find('\n'))
        << plain.out;
    EXPECT_EQ(comma.out, plain.out);
}

TEST(PlanPowerTest, RefusalsNameTheOptionAndTheTextWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // These valid group sizes are added to each case below, so a refusal can come only from what
    // the case itself gives or leaves out.
    const std::vector<std::string> rest{"--n1", "60", "--n2", "60"};
    // A correlation r must satisfy -1 < r <= 1. The text 1.0000001 lies close to the limit:
    // singles just above 1 are about 0.00000012 apart, so it rounds to 1.00000012 and not to 1,
    // and has to be refused. A range such as .3:.5 counts as a list, because power works out a
    // single design.
    const std::vector<Case> cases = {
        {{"--r1", "1.2.3", "--r2", ".1", "--rxz", ".2"},
         "tarnek-plan: --r1 \"1.2.3\": not a number that TARNEK's prompt accepts\n"},
        {{"--r1", ".3", "--r2", "-1", "--rxz", ".2"},
         "tarnek-plan: --r2 \"-1\": a correlation must be above -1 and at most 1\n"},
        {{"--r1", ".3", "--r2", ".1", "--rxz", "1.0000001"},
         "tarnek-plan: --rxz \"1.0000001\": a correlation must be above -1 and at most 1\n"},
        {{"--r1", "-1.5", "--r2", ".1", "--rxz", ".2"},
         "tarnek-plan: --r1 \"-1.5\": a correlation must be above -1 and at most 1\n"},
        {{"--r1", ".3", "--r2", ".1", "--rxz", ".2", "--sd-sample", "1,2"},
         "tarnek-plan: --sd-sample \"1,2\": a list: use table (or --from)\n"},
        {{"--r1", ".3:.5", "--r2", ".1", "--rxz", ".2"},
         "tarnek-plan: --r1 \".3:.5\": a list: use table (or --from)\n"},
        {{"--r1", "", "--r2", ".1", "--rxz", ".2"},
         "tarnek-plan: --r1 \"\": no value (the text is empty)\n"},
        {{"--r1", ".3", "--r2", ".1"},
         "tarnek-plan: --rxz is needed (or a column rxz in the "
         "--from file)\n"},
        {{"--r1", ".3", "--r2", ".1", "--rxz", ".2", "--format", "xml"},
         "tarnek-plan: --format \"xml\": the formats are text, csv, json and markdown\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"power"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        const ProgramRun run = plan(arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        // The whole of standard error is compared, so a second line, such as the pointer to the
        // help that usage errors carry, would fail the test.
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

// The window shows NAN for these inputs (a correlation of exactly 1 is no
// error there); the planner writes the row, says why in model_note and ends
// with status 1, so that a script notices.
TEST(PlanPowerTest, ARowWithoutAnEstimateFailsWithItsNote) {
    // The base is complete and gives an estimate by itself (.1809371 in the first test), so the
    // missing estimate below is due to the changed option alone.
    const std::vector<std::string> base = {"power", "--r1", ".3", "--r2", ".1", "--rxz",
                                           ".2",    "--n1", "60", "--n2", "60"};
    // Three separate ways to lose the estimate: a correlation of exactly 1, two empty groups, and
    // a population standard deviation of 0, by which the sample's would be divided.
    const std::vector<std::vector<std::string>> cases = {
        {"--r1", "1"}, {"--n1", "0", "--n2", "0"}, {"--sd-population", "0"}};
    for (const std::vector<std::string>& changes : cases) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), changes.begin(), changes.end());  // the last one holds
        const ProgramRun run = plan(arguments);
        SCOPED_TRACE(changes[0]);
        EXPECT_EQ(run.status, 1);
        // The window's two lines still come first, with NAN in place of the numbers, so a script
        // that reads these lines finds them in their usual place.
        EXPECT_EQ(run.out.rfind(result_lines(" NAN", " NAN to NAN"), 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\nModel note: no estimate: the model gives NaN"), std::string::npos)
            << run.out;
        EXPECT_EQ(run.err, "tarnek-plan: 1 of 1 row has no estimate (the model gives NaN)\n");
    }
    // In a table the other rows are kept.
    const ProgramRun table = plan({"table", "--r1", "1,.3", "--r2", ".5", "--rxz", "0", "--n1",
                                   "50", "--n2", "50", "--format", "csv"});
    // One row without an estimate is enough for status 1, even though the row for r1 = .3 has its
    // numbers.
    EXPECT_EQ(table.status, 1);
    const std::vector<std::string> lines = testing::output_lines(table.out);
    ASSERT_EQ(lines.size(), 3u);
    // The seven NA cells are the columns from power to f2: power, lower, upper, design_power,
    // size, slope_difference and f2. The reason follows them in model_note.
    EXPECT_NE(lines[1].find(",NA,NA,NA,NA,NA,NA,NA,no estimate: the model gives NaN"),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[2].find("NA"), std::string::npos) << lines[2];
}

// A refused command line names its culprit and where to look, with status 2.
TEST(PlanPowerTest, UsageErrorsNameTheCulpritWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string first_line;
    };
    // Two of these also show how options are read: "-.3" after --r1 is taken as its value despite
    // the leading minus, and "--from=x.csv" is split at the equals sign, so the message names
    // --from without the file. For an option that belongs to other verbs, the message lists the
    // verbs that take it.
    const std::vector<Case> cases = {
        {{}, "a verb is needed: power, n, table, curve or simulate"},
        {{"--bogus"},
         "unknown option --bogus (a verb comes first: power, n, table, curve or simulate)"},
        {{"power", "--r7", "1"}, "unknown option --r7 for power"},
        {{"n", "--n1", "50"}, "--n1 is not an option of n (power, table and simulate take it)"},
        {{"curve", "--r1", "-.3", "--from=x.csv"},
         "--from is not an option of curve (power, n, table and simulate take it)"},
        {{"power", "--r1", ".3", "extra"},
         "unexpected argument \"extra\" (options are --NAME VALUE)"},
        {{"n", "--target", ".8,.9", "--r1", ".3", "--r2", ".5", "--rxz", "0"},
         "--target \".8,.9\": a list: use table (or --from)"},
        {{"power", "--r2", ".5", "--r1"}, "--r1 needs a value"},
        {{"table", "--threads", "x", "--r1", ".3"}, "--threads \"x\": not a valid value"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = plan(c.arguments);
        EXPECT_EQ(run.status, 2) << c.first_line;
        // Only the first line is compared, because a usage error may go on with a line about the
        // help. Without a newline, find returns npos and substr takes the whole text, so one-line
        // messages pass through the same check.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "tarnek-plan: " + c.first_line);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_NE(plan({"n", "--n1", "50"}).err.find("\nRun 'tarnek-plan n --help' for the options.\n"),
              std::string::npos);
}

TEST(PlanPowerTest, HelpAndVersionGive0) {
    // An unknown verb is refused with status 2, in contrast to the requests for help and the
    // version below, which succeed.
    EXPECT_EQ(plan({"guess"}).status, 2);

    const ProgramRun version = plan({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tarnek-plan ", 0), 0u) << version.out;
    // The entry "--help" makes the command "--help --help", so the general help goes through the
    // same status and width checks as the help of the five verbs.
    for (const std::string verb : {"power", "n", "table", "curve", "simulate", "--help"}) {
        const ProgramRun help = plan({verb, "--help"});
        EXPECT_EQ(help.status, 0) << verb;
        // The general help belongs to no verb, so it is not asked for an example that starts with
        // one.
        if (verb != "--help") {
            EXPECT_NE(help.out.find("Example:\n  tarnek-plan " + verb), std::string::npos) << verb;
        }
        // Not a terminal: wrapped at 80 columns.
        for (const std::string& line : testing::output_lines(help.out))
            EXPECT_LE(line.size(), 80u) << verb << ": " << line;
    }
    // The help points to the one description of the design.
    EXPECT_NE(plan({"--help"}).out.find("README.md, section \"The design\""), std::string::npos);
}

}  // namespace
}  // namespace tarnek
