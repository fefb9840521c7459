/*
 * Settles the mode from the command line and the standard streams, then hands the program routine
 * to line mode or full-screen mode. Help, version and usage errors end the process inside
 * mode_from, so the host is prepared only for a run that goes ahead.
 */
#include "terminal/terminal_host.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "platform/terminal_io.h"
#include "terminal/exit_status.h"
#include "terminal/line_mode.h"
#include "terminal/screen_mode.h"
#include "terminal/standard_output.h"

namespace tarnek {

namespace {

enum class Mode { screen, plain };

// Parses the command line with CLI11: --plain, -h/--help, --version, and
// nothing else (an unknown option or argument is named, with status 2).
Mode mode_from(int argc, char** argv) {
    CLI::App options{
        "TARNEK in a terminal: the 80 x 25 page in full-screen mode, or plain lines\n"
        "with --plain (also when standard input or output is not a terminal, or the\n"
        "terminal cannot place the cursor).",
        "tarnek-term"};
    options.set_version_flag("--version", std::string("tarnek-term ") + TARNEK_VERSION);
    bool plain = false;
    options.add_flag("--plain", plain, "plain lines on standard output, answers read line by line");
    std::string footer =
        "Exit status: 0 done, 1 a failed run, 2 usage or input error (in line mode\n"
        "also the input ending before the program does), 130 ended by Ctrl+C.";
    if (!screen_mode_built()) {
        footer += "\nThis build has no full-screen mode: it always runs in line mode.";
    }
    options.footer(footer);
    try {
        // CLI11 reports help and version by throwing as well, so both arrive in the ParseError
        // handler below. ExtrasError derives from ParseError and has to be caught first.
        options.parse(argc, argv);
    } catch (const CLI::ExtrasError&) {
        // Never empty here, as leftover arguments are what raised the error. Only the first is
        // named: for "a b" the message shows 'a'.
        const std::string first = options.remaining().front();
        if (first.starts_with('-')) {
            std::fprintf(stderr, "tarnek-term: unknown option '%s' (see tarnek-term --help)\n",
                         first.c_str());
        } else {
            std::fprintf(stderr, "tarnek-term: takes no arguments: '%s' (see tarnek-term --help)\n",
                         first.c_str());
        }
        platform::end_process(exit_status::input_error);
    } catch (const CLI::ParseError& error) {
        // Written here rather than by CLI11, whose flush would hide the
        // reason a failed write gives.
        std::ostringstream out;
        std::ostringstream err;
        // Gives 0 for help and version, whose text goes to out, and another code for real parse
        // errors, which all end with the one usage status.
        const int code = options.exit(error, out, err);
        std::fputs(err.str().c_str(), stderr);
        std::fputs(out.str().c_str(), stdout);
        flush_standard_output();
        platform::end_process(code == 0 ? exit_status::done : exit_status::input_error);
    }
    // Either stream being redirected is enough for plain lines, since full-screen mode both reads
    // keys and draws.
    if (plain || !platform::stdin_is_terminal() || !platform::stdout_is_terminal()) {
        return Mode::plain;
    }
    return Mode::screen;
}

}  // namespace

void run_terminal_host(int argc, char** argv, ProgramRoutine program) {
    const Mode mode = mode_from(argc, argv);
    prepare_host(argc, argv);
    // Must not come back, or full-screen mode would start after it.
    if (mode == Mode::plain) run_line_mode(program);
    run_screen_mode(program);
}

}  // namespace tarnek
