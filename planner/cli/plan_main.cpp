// tarnek-plan: plans a study with TARNEK's power model, one verb a call.
#include <CLI/CLI.hpp>

#include "planner/cli/verbs.h"
#include "planner/output/program_output.h"
#include "planner/run/exit_status.h"

#ifndef TARNEK_VERSION
#error "TARNEK_VERSION comes from the CMake project version"
#endif

// Only parse errors are expected; any other exception (out of memory) ends the
// program through std::terminate, which reports it.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tarnek::planner;
    CLI::App program{
        "Plans a study with TARNEK's power model for a moderated multiple regression with a "
        "two-group moderator: the power for given inputs, the sample size for a target "
        "power, tables and curves. Every value is read as TARNEK's prompt reads a typed "
        "answer, so the numbers agree with the window's to the last digit.",
        "tarnek-plan"};
    program.set_version_flag("--version", std::string("tarnek-plan ") + TARNEK_VERSION);
    program.require_subcommand(1);
    // As in GNU tools, an option given twice takes its last value.
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    program.footer(
        "Run 'tarnek-plan VERB --help' for a verb's options and an example.\n"
        "Exit status: 0 done, 1 some rows failed, 2 usage or input error, "
        "3 target not reachable.");

    VerbRun run;
    for (const AddVerb add : all_verbs()) add(program, run);
    int status = status_code(ExitStatus::usage_error);
    try {
        program.parse(argc, argv);
        if (run) status = run();
    } catch (const CLI::ParseError& error) {
        const int code = program.exit(error);
        status = code == 0 ? 0 : status_code(ExitStatus::usage_error);
    }
    return finished_status(status);
}
