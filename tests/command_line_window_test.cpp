// TARNEK's command line: a lone --help or --version is answered without a
// display and opens no window; every other command line still goes to the
// windowing library, which without a display ends the process with status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string tarnek = TARNEK_EXECUTABLE;

TEST(CommandLineWindow, ALoneHelpOrVersionIsAnsweredWithoutADisplay) {
    const ProgramRun help = run_program(tarnek, {"--help"}, {"DISPLAY="});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarnek [windowing-options]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const ProgramRun version = run_program(tarnek, {"--version"}, {"DISPLAY="});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tarnek " TARNEK_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLineWindow, AnythingElseStillGoesToTheWindowingLibrary) {
    const std::vector<std::vector<std::string>> command_lines{
        {},
        {"--help", "--version"},
        {"--version", "-display", ":64999"},  // a display nobody runs
        {"-help"},
        {"--HELP"},
        {"--help="},
        {"--versions"},
        {"-version"},
    };
    for (const auto& arguments : command_lines) {
        std::string shown;
        for (const std::string& argument : arguments) shown += " " + argument;
        SCOPED_TRACE("tarnek" + shown);
        const ProgramRun run = run_program(tarnek, arguments, {"DISPLAY="});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("failed to open display"), std::string::npos) << run.err;
    }
}

TEST(CommandLineWindow, HelpWithADisplayOpensNoWindow) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    for (const std::string option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        auto process = harness.launch(tarnek, {option});
        EXPECT_EQ(process->wait_for_exit(exit_timeout), 0);
        EXPECT_TRUE(harness.top_level_windows().empty());
    }
}

}  // namespace
}  // namespace tarnek::testing
