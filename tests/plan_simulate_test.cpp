// tarnek-plan simulate, run as a script runs it: the columns, the model's
// numbers beside the simulation's, the same output for any thread count and
// for a seed given back, rows of a --from file, and each refusal with its
// message and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/plan_run.h"

namespace tarnek {
namespace {

using testing::csv_cells;
using testing::output_lines;
using testing::plan;
using testing::plan_drawing;
using testing::ProgramRun;
using testing::TemporaryFolder;

// Two values of r1 make this a grid of two rows. The seed and the verb are left out on purpose:
// with() adds the verb, and the tests choose whether to give a seed.
const std::vector<std::string> design{"--r1",   ".1,.3", "--r2",     ".5", "--rxz",       ".2",
                                      "--n1",   "40",    "--n2",     "30", "--sd-sample", ".8",
                                      "--reps", "300",   "--format", "csv"};

// The arguments come in by value, so the shared design stays as it is from one call to the next.
// The verb goes to the front and the additions to the end: with(design, {"--seed", "5"}) gives
// simulate, the design, then the seed.
std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.begin(), "simulate");
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(PlanSimulateTest, CsvHasTheModelBesideTheSimulation) {
    // The same grid given to table and to simulate: lists, and --n with --share1.
    const std::vector<std::vector<std::string>> grids = {
        {"--r1", ".1,.3", "--r2", ".5", "--rxz", ".2", "--n1", "40", "--n2", "30", "--sd-sample",
         ".8"},
        {"--r1", ".3", "--r2", ".5", "--rxz", "0", "--n", "60:80:20", "--share1", ".3,.5"},
    };
    // Both verbs get the same grid, and simulate must repeat table's rows in the same order and
    // with the same texts before it adds its own columns. The first grid has 2 rows; the second
    // has 4, from N = 60 and 80 with shares .3 and .5.
    for (const std::vector<std::string>& grid : grids) {
        std::vector<std::string> arguments = grid;
        arguments.insert(arguments.begin(), "simulate");
        arguments.insert(arguments.end(), {"--reps", "300", "--seed", "17", "--format", "csv"});
        const ProgramRun run = plan(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = output_lines(run.out);
        // The smaller grid gives a header and two rows. An ASSERT is used because the lines are
        // indexed below.
        ASSERT_GE(lines.size(), 3u) << run.out;
        EXPECT_EQ(lines[0],
                  "r1,r2,rxz,n1,n2,sd_sample,sd_population,alpha,sided,sdy1,sdy2,rel_x,rel_y,test,"
                  "power,lower,upper,"
                  "design_power,size,slope_difference,f2,model_note,design_note,sim_power,sim_"
                  "lower,sim_upper,reps,seed");
        // The first columns are those of the table verb for the same inputs.
        arguments = grid;
        arguments.insert(arguments.begin(), "table");
        arguments.insert(arguments.end(), {"--format", "csv"});
        const std::vector<std::string> model = output_lines(plan(arguments).out);
        // Equal counts are needed before the loop, which uses one index for both outputs.
        ASSERT_EQ(model.size(), lines.size()) << run.out;
        for (std::size_t row = 1; row < lines.size(); ++row) {
            // The comma after the model's row makes sure that its last cell ends there. Without
            // it, a longer text in that cell would also pass as a match.
            EXPECT_EQ(lines[row].rfind(model[row] + ",", 0), 0u) << lines[row];
            // The last seven characters are the columns reps and seed, ",300,17". The seed given
            // on the command line has to come back in each row.
            EXPECT_EQ(lines[row].substr(lines[row].size() - 7), ",300,17") << lines[row];
        }
    }
}

TEST(PlanSimulateTest, SameSeedSameOutputForAnyThreadCount) {
    // The run on one thread is the reference. Splitting the replications over 2 or 8 threads must
    // change neither the counts nor the order of the rows, so whole outputs are compared.
    const ProgramRun one = plan(with(design, {"--seed", "5", "--threads", "1"}));
    ASSERT_EQ(one.status, 0) << one.err;
    for (const std::string threads : {"2", "8"}) {
        EXPECT_EQ(plan(with(design, {"--seed", "5", "--threads", threads})).out, one.out)
            << threads << " threads";
    }
    // Without --seed one is chosen and written; given back it repeats the run.
    const ProgramRun chosen = plan(with(design, {}));
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    const std::string row = output_lines(chosen.out).at(1);
    // The seed is the last column, so it is the text after the row's last comma. It is passed back
    // as text, without a conversion that could alter it.
    const std::string seed_text = row.substr(row.rfind(',') + 1);
    // The seed column is part of the comparison as well: the second run must write the seed it was
    // given exactly as the first wrote the one it chose.
    EXPECT_EQ(plan(with(design, {"--seed", seed_text})).out, chosen.out);
}

TEST(PlanSimulateTest, ABadRowOfAFileIsReportedAndTheOthersGoOn) {
    const TemporaryFolder folder;
    const std::string file = folder.write("designs.csv",
                                          "r1,r2,rxz,n1,n2,sd_sample\n"
                                          ".1,.4,0,30,30,1\n"
                                          ".1,.4,0,30,30,1.5\n"
                                          ".2,.4,0,30,30,.5\n");
    const ProgramRun run =
        plan({"simulate", "--from", file, "--reps", "50", "--seed", "1", "--format", "csv"});
    // A bad row in a file gives status 1 and the other rows are still written; the same ratio
    // given by options ends with status 2 and no output.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = output_lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;  // the header and one row per input row
    EXPECT_EQ(lines[2].substr(0, 3), "NA,");
    // The last ",NA," stands just before the error column, and adding 4 skips it. The reason
    // contains no comma or quote, so it is written without quotes and can be compared as it is.
    EXPECT_EQ(lines[2].substr(lines[2].rfind(",NA,") + 4),
              "sd_sample / sd_population = 1.5: above 1; range enhancement is not part of the "
              "design");
    EXPECT_EQ(lines[3].substr(0, 16), "0.2,0.4,0,30,30,");
    EXPECT_EQ(run.err, "tarnek-plan: " + file +
                           ":3: sd_sample / sd_population = 1.5: above 1; range enhancement is "
                           "not part of the design\n");
}

TEST(PlanSimulateTest, RefusalsSayWhyWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // the start of the message
    };
    // Two stages refuse here, and the message shows which. A text that its option does not accept
    // is quoted after the option's name, as in --rxz "-1". A value that the option accepts but the
    // design cannot use is named like a column: r1 = 1 is within the option's limits, yet
    // simulation needs it strictly below 1. The ratio is worked out first, so 2 / 1.5 is reported
    // as 1.333333.
    const std::vector<Case> cases = {
        {{"--sd-sample", "1.5"}, "sd_sample / sd_population = 1.5: above 1"},
        {{"--sd-sample", "2", "--sd-population", "1.5"}, "sd_sample / sd_population = 1.333333"},
        {{"--sd-sample", "0"}, "sd_sample / sd_population = 0: must be positive"},
        {{"--sd-sample", "-1"}, "sd_sample / sd_population = -1: must be positive"},
        {{"--r1", "1"}, "r1 = 1: a correlation must lie strictly between -1 and 1"},
        {{"--rxz", "-1"}, "--rxz \"-1\": a correlation must be above -1"},
        {{"--n1", "1"}, "n1 = 1: a group size must be a whole number"},
        {{"--n2", "10.5"}, "n2 = 10.5: a group size must be a whole number"},
        {{"--reps", "0"}, "--reps \"0\": a whole number from 1"},
        {{"--reps", "-3"}, "--reps \"-3\": a whole number from 1"},
        {{"--seed", "x"}, "--seed \"x\": a whole number from 0"},
        {{"--alpha", "1"}, "--alpha \"1\": a level must be above 0 and below 1"},
        {{"--sided", "3"}, "--sided \"3\": the test is 1- or 2-sided"},
    };
    for (const Case& c : cases) {
        // By itself this is a complete design, so the option that a case sets is the sole reason
        // for the refusal.
        std::vector<std::string> arguments{"simulate", "--r1", ".3", "--r2", ".5", "--rxz",
                                           "0",        "--n1", "50", "--n2", "50"};
        // A later option replaces an earlier one's value.
        for (std::size_t i = 0; i + 1 < c.arguments.size(); i += 2) {
            bool replaced = false;
            for (std::size_t j = 1; j + 1 < arguments.size(); j += 2) {
                if (arguments[j] == c.arguments[i]) {
                    arguments[j + 1] = c.arguments[i + 1];
                    replaced = true;
                }
            }
            // Options that the base does not have, such as --reps or --sd-sample, are added at the
            // end as a name and a value.
            if (!replaced) arguments.insert(arguments.end(), {c.arguments[i], c.arguments[i + 1]});
        }
        const ProgramRun run = plan(arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.rfind("tarnek-plan: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(PlanSimulateTest, CurveAddsSimulatedPoints) {
    const TemporaryFolder folder;
    const std::string picture = folder.path("curve.png");
    // The range runs over N = 20, 30 and so on up to 200, which is 19 sizes. The same base serves
    // for the run that succeeds and for the two that are refused.
    const std::vector<std::string> curve{"curve", "--r1", ".3",        "--r2",  ".5",   "--rxz",
                                         "0",     "--n",  "20:200:10", "--out", picture};
    std::vector<std::string> simulated = curve;
    simulated.insert(simulated.end(), {"--simulate", "200", "--seed", "3"});
    const ProgramRun run = plan_drawing(simulated);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tarnek-plan: simulated points with 200 replications each, seed 3\n");
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison begins at index 1.
    EXPECT_EQ(TemporaryFolder::read(picture).substr(1, 3), "PNG");

    // sd_sample 2 over the default population value of 1 gives a ratio of 2, which cannot be
    // simulated. The message names N = 20, the first size on the curve.
    std::vector<std::string> enhanced = simulated;
    enhanced.insert(enhanced.end(), {"--sd-sample", "2"});
    const ProgramRun refused = plan_drawing(enhanced);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(
        refused.err.rfind("tarnek-plan: --simulate at N = 20: sd_sample / sd_population = 2", 0),
        0u)
        << refused.err;
    // A seed has a meaning only for simulated points, so --seed without --simulate is refused
    // instead of being ignored.
    std::vector<std::string> seed_alone = curve;
    seed_alone.insert(seed_alone.end(), {"--seed", "3"});
    EXPECT_EQ(plan_drawing(seed_alone).status, 2);
}

// A run that would take hours, stopped by `signal`: it writes the
// replications done so far and ends with `status`.
void stopped_simulation_writes_what_was_done(int signal, int status, const std::string& name) {
    const TemporaryFolder folder;
    const std::string out = folder.path("out.csv");
    const std::string err = folder.path("err.txt");
    // After -c and its script, the shell takes the next argument as $0, here the planner, and the
    // rest as $@. exec puts the planner in the place of the shell under the same process id, so
    // the signal reaches the planner itself and the exit status is its own.
    testing::ChildProcess child("/bin/sh", {"-c",
                                            "exec \"$0\" \"$@\" >" + out + " 2>" + err,
                                            TARNEK_PLAN_EXECUTABLE,
                                            "simulate",
                                            "--r1",
                                            ".3",
                                            "--r2",
                                            ".5",
                                            "--rxz",
                                            "0",
                                            "--n1",
                                            "300",
                                            "--n2",
                                            "300",
                                            "--reps",
                                            "1000000000000",
                                            "--yes",
                                            "--seed",
                                            "1",
                                            "--threads",
                                            "2",
                                            "--format",
                                            "csv"});
    ASSERT_TRUE(child.started());
    // The header is written once the handler is in place.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The wait polls the output file and gives up after 30 seconds, so a planner that writes
    // nothing cannot hang the test. The ASSERT after the loop tells the two ways out apart.
    while (TemporaryFolder::read(out).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(TemporaryFolder::read(out).empty());
    // The pause gives the two threads time to finish some replications. It does not guarantee it,
    // which is why an output with only the header is accepted below.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child.stop(signal);
    EXPECT_EQ(child.wait_for_exit(std::chrono::seconds(30)), status);
    // Stopped before its first replications were done, the row would not be
    // written at all; either way nothing but what was done is.
    const std::vector<std::string> lines = output_lines(TemporaryFolder::read(out));
    // One line is the header alone, two are the header and the single row of this design.
    ASSERT_GE(lines.size(), 1u);
    ASSERT_LE(lines.size(), 2u);
    const std::string message = TemporaryFolder::read(err);
    if (lines.size() == 1) {
        EXPECT_EQ(message, "tarnek-plan: stopped by " + name + "; 0 of 1 rows written\n");
    }
    if (lines.size() == 2) {
        const std::vector<std::string> fields = csv_cells(lines[1]);
        // With r1 at index 0, the 14 inputs and settings end with test at 13, sim_upper is 25 and
        // reps is 26. The size is checked first because indexing past the end is undefined.
        ASSERT_GT(fields.size(), 26u) << lines[1];
        // The 1000000000000 replications asked for do not fit in 32 bits, so the count is read as
        // unsigned long long.
        const unsigned long long reps = std::stoull(fields[26]);  // the column reps
        EXPECT_GT(reps, 0u) << lines[1];
        EXPECT_LT(reps, 1000000000000u) << lines[1];
        // The message must give the same count as the row's reps cell, so the cell's text is put
        // into the expected message.
        EXPECT_EQ(message, "tarnek-plan: stopped by " + name +
                               "; 1 of 1 rows written, the last with the " + fields[26] +
                               " replications done by then\n");
    }
}

// Ctrl+C and SIGTERM end a simulation the same way, with 130 and 143.
TEST(PlanSimulateTest, CtrlCWritesWhatWasDone) {
    struct Stop {
        int signal;
        int status;
        std::string name;
    };
    // The statuses follow the shell's convention of 128 plus the signal's number: SIGINT is 2 and
    // gives 130, SIGTERM is 15 and gives 143.
    for (const Stop& stop : {Stop{SIGINT, 130, "Ctrl+C"}, Stop{SIGTERM, 143, "SIGTERM"}}) {
        SCOPED_TRACE(stop.name);
        stopped_simulation_writes_what_was_done(stop.signal, stop.status, stop.name);
    }
}

TEST(PlanSimulateTest, HelpDescribesTheSimulatedDesign) {
    const ProgramRun help = plan({"simulate", "--help"});
    EXPECT_EQ(help.status, 0);
    // The formula is the regression with the product term, which tells the reader which model the
    // simulated data are fitted with.
    EXPECT_NE(help.out.find("Y ~ X + Z + X*Z"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Example:\n  tarnek-plan simulate"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace tarnek
