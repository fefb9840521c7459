// tarnek-plan: plans a study with TARNEK's power model, one verb a call.
#include <CLI/CLI.hpp>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "planner/cli/usage_error.h"
#include "planner/cli/verbs.h"
#include "planner/output/help_text.h"
#include "planner/output/program_output.h"
#include "planner/run/exit_status.h"

#ifndef TARNEK_VERSION
#error "TARNEK_VERSION comes from the CMake project version"
#endif

// Every exception of the run is caught below; only the handlers' own
// messages could throw again (for lack of memory), which std::terminate reports.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tarnek::planner;
    CLI::App program{
        "Plans a study with TARNEK's power model for a moderated multiple regression with a "
        "two-group moderator: the power for given inputs, the sample size for a target "
        "power, tables and curves. Every value is read as TARNEK's prompt reads a typed "
        "answer, so the numbers agree with the window's to the last digit. Beside the "
        "fitted model, which has no significance level, every verb reports the exact power "
        "of the study design's t test, and n plans by it.",
        "tarnek-plan"};
    program.set_version_flag("--version", std::string("tarnek-plan ") + TARNEK_VERSION);
    program.require_subcommand(1);
    // As in GNU tools, an option given twice takes its last value.
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    program.footer(
        "Run 'tarnek-plan VERB --help' for a verb's options and an example.\n"
        "The design and its assumptions: README.md, section \"The design\" (man tarnek-plan).\n"
        "Exit status: 0 done, 1 some rows failed or the run failed, 2 usage or input "
        "error, 3 target not reachable, 130 stopped by Ctrl+C.");

    VerbRun run;
    for (const AddVerb add : all_verbs()) add(program, run);
    int status = status_code(ExitStatus::usage_error);
    try {
        try {
            program.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            write_out(wrap_help(program.help(), help_width()));
            return finished_status(status_code(ExitStatus::done));
        } catch (const CLI::CallForAllHelp&) {
            write_out(wrap_help(program.help("", CLI::AppFormatMode::All), help_width()));
            return finished_status(status_code(ExitStatus::done));
        } catch (const CLI::ParseError& error) {
            if (error.get_exit_code() == 0) {  // --version
                program.exit(error);
                return finished_status(status_code(ExitStatus::done));
            }
            const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
            write_err(usage_message(program, error, arguments));
            return finished_status(status_code(ExitStatus::usage_error));
        }
        if (run) status = run();
    } catch (const std::bad_alloc&) {
        write_err("tarnek-plan: out of memory\n");
        status = status_code(ExitStatus::rows_failed);
    } catch (const std::exception& error) {
        // Every refusal is a message of the verb's own; nothing else may end
        // the run without one.
        write_err(std::string("tarnek-plan: ") + error.what() + "\n");
        status = status_code(ExitStatus::rows_failed);
    }
    return finished_status(status);
}
