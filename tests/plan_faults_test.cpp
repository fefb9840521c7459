// tarnek-plan where things go wrong: output that cannot be written (a full
// device, a file-size limit standing in for a full disk), and typos that
// would take the machine; each ends with its message and status, nothing is
// lost silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace tarnek {
namespace {

using testing::ProgramRun;
using testing::run_program;
using testing::TemporaryFolder;

const std::vector<std::string> one_design{"--r1", ".3",   "--r2", ".1",   "--rxz",
                                          ".2",   "--n1", "60",   "--n2", "60"};

// fontconfig, under cairo's text, keeps a few patterns it never frees; the
// leak checker of a sanitizer build is told so (other builds ignore this).
std::vector<std::string> sanitizer_environment() {
    static const TemporaryFolder folder;
    static const std::string suppressions = folder.write("lsan.supp", "leak:libfontconfig\n");
    return {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions};
}

// tarnek-plan with standard output sent to `out` and files limited to
// `blocks` of 512 bytes (0: no limit); SIGXFSZ is ignored, as a program
// meeting a full disk sees only the failed write.
ProgramRun plan_into(const std::string& out, int blocks,
                     const std::vector<std::string>& arguments) {
    std::vector<std::string> shell{
        "-c",
        "trap '' XFSZ; [ \"$1\" = 0 ] || ulimit -f \"$1\"; out=$2; shift 2; exec \"$@\" > \"$out\"",
        "sh",
        std::to_string(blocks),
        out,
        TARNEK_PLAN_EXECUTABLE};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return run_program("/bin/sh", shell, sanitizer_environment());
}

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(PlanFaultsTest, OutputThatCannotBeWrittenFailsWithTheReason) {
    const TemporaryFolder folder;
    const std::string file = folder.path("out.csv");
    const std::string full = "tarnek-plan: standard output: No space left on device\n";
    const std::string limit = "tarnek-plan: standard output: File too large\n";
    struct Case {
        std::string out;
        int blocks;
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"/dev/full", 0, with({"power"}, one_design), full},
        {"/dev/full", 0, {"power", "--help"}, full},
        {"/dev/full",
         0,
         {"n", "--r1", ".3", "--r2", ".5", "--rxz", "0", "--target", ".8", "--format", "csv"},
         full},
        {"/dev/full", 0,
         with({"simulate", "--reps", "100", "--seed", "1", "--format", "csv"}, one_design), full},
        // 4 KiB of a CSV of 10000 rows: cut at the limit, and said so.
        {file,
         8,
         {"table", "--r1", ".01:1:.01", "--r2", ".1", "--rxz", "0", "--n1", "10:1000:10", "--n2",
          "20", "--format", "csv", "--threads", "3"},
         limit},
    };
    for (const Case& c : cases) {
        const ProgramRun run = plan_into(c.out, c.blocks, c.arguments);
        SCOPED_TRACE(c.arguments[0] + " > " + c.out);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(PlanFaultsTest, APictureThatCannotBeWrittenFailsAndIsRemoved) {
    const TemporaryFolder folder;
    for (const std::string type : {"pdf", "svg", "png"}) {
        const std::string picture = folder.path("curve." + type);
        // r2 = .5 at these N: no flagged point, so no warning on stderr.
        const std::vector<std::string> curve{"curve", "--r1", ".3",        "--r2",  ".5",   "--rxz",
                                             "0",     "--n",  "20:200:20", "--out", picture};
        const ProgramRun run = plan_into("/dev/null", 2, curve);
        EXPECT_EQ(run.status, 1) << type;
        EXPECT_EQ(run.err, "tarnek-plan: " + picture + ": File too large\n");
        EXPECT_FALSE(std::filesystem::exists(picture)) << type;
        // Without the limit the same picture is written.
        EXPECT_EQ(plan_into("/dev/null", 0, curve).status, 0);
        EXPECT_GT(std::filesystem::file_size(picture), 1024u) << type;
    }
}

// Typos that once crashed the planner or grew it until memory ran out are
// refused before anything is built.
TEST(PlanFaultsTest, HugeOrOverflowingRangesAreRefusedBeforeAnythingIsBuilt) {
    const std::vector<std::string> rest{"--r2", ".1", "--rxz", "0"};
    const std::string axis = "1:10000000";
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"table", "--r1", ".3", "--n1", "223372036854775808:-9e18:-1", "--n2", "20"},
         "--n1 \"223372036854775808:-9e18:-1\": more than 10000000 values"},
        {{"table", "--r1", ".3", "--n1", "-9e18:9e18:1", "--n2", "20"},
         "--n1 \"-9e18:9e18:1\": more than 10000000 values"},
        {{"table", "--r1", ".3", "--n", "20:10000000:1", "--share1", ".1:.9:.001"},
         "--n and --share1 give 8009984781 pairs of group sizes; at most 10000000"},
        {{"simulate", "--r1", ".3", "--n", "20:10000000:1", "--share1", ".1:.9:.001"},
         "--n and --share1 give 8009984781 pairs of group sizes; at most 10000000"},
        {{"table", "--r1", axis, "--n1", axis, "--sd-sample", axis, "--sd-population", axis, "--n2",
          "20"},
         "the table would have more than 2^40 rows"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        for (const std::string& option : rest) arguments.push_back(option);
        const ProgramRun run = run_program(TARNEK_PLAN_EXECUTABLE, arguments);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.err, "tarnek-plan: " + c.err + "\n");
    }
}

// A run a typo can make huge says what it would take and needs --yes; with
// --yes it starts (and here stops at once, its output going to /dev/full).
TEST(PlanFaultsTest, HugeRunsNeedYes) {
    // 801 x 801 x 501 = 321442101 rows; 1981 designs of N = 20 ... 2000 at
    // 10000 replications draw 10000 x (20 + ... + 2000) = 1.98e10 cases.
    const std::vector<std::string> big_table{
        "table", "--r1", ".1:.9:.001", "--r2", ".1:.9:.001", "--rxz", "0:.5:.001",
        "--n1",  "50",   "--n2",       "50",   "--threads",  "2",     "--model-only"};
    const std::vector<std::string> big_simulation{
        "simulate", "--r1",    ".3",        "--r2", ".5",     "--rxz", "0",
        "--n",      "20:2000", "--threads", "2",    "--seed", "1"};
    // The size is counted; the bytes and time follow from measured rates.
    struct Case {
        std::vector<std::string> arguments;
        std::string err_start;
    };
    const std::vector<Case> cases = {
        {big_table, "tarnek-plan: the table has 321442101 rows: about "},
        {big_simulation, "tarnek-plan: the simulation draws 2e+10 cases: about "},
    };
    const std::string end = " on 2 threads; add --yes to go on\n";
    for (const Case& c : cases) {
        const ProgramRun refused = run_program(TARNEK_PLAN_EXECUTABLE, c.arguments);
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.rfind(c.err_start, 0), 0u) << refused.err;
        ASSERT_GE(refused.err.size(), end.size());
        EXPECT_EQ(refused.err.substr(refused.err.size() - end.size()), end) << refused.err;
        EXPECT_EQ(refused.out, "");
        const ProgramRun started =
            plan_into("/dev/full", 0, with(c.arguments, {"--yes", "--format", "csv"}));
        EXPECT_EQ(started.status, 1);
        EXPECT_EQ(started.err, "tarnek-plan: standard output: No space left on device\n");
    }
}

}  // namespace
}  // namespace tarnek
