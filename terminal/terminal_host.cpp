#include "terminal/terminal_host.h"

#include <cstdio>
#include <string_view>

#include "platform/process.h"
#include "platform/terminal_io.h"
#include "terminal/line_mode.h"
#include "terminal/screen_mode.h"

namespace tarnek {

namespace {

constexpr std::string_view usage =
    "usage: tarnek-term [--plain]\n"
    "TARNEK in a terminal: the 80 x 25 page in full-screen mode, or plain lines\n"
    "with --plain (also when standard input or output is not a terminal).\n";

constexpr const char* line_mode_only =
    "This build has no full-screen mode: it always runs in line mode.\n";

enum class Mode { screen, plain };

Mode mode_from(int argc, char** argv) {
    Mode mode = Mode::screen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--plain") {
            mode = Mode::plain;
        } else if (argument == "--help") {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            if (!screen_mode_built()) std::fputs(line_mode_only, stdout);
            platform::end_process(0);
        } else if (argument == "--version") {
            std::puts("tarnek-term " TARNEK_VERSION);
            platform::end_process(0);
        } else {
            std::fprintf(stderr, "tarnek-term: unknown option '%s'\n", argv[i]);
            std::fwrite(usage.data(), 1, usage.size(), stderr);
            platform::end_process(usage_status);
        }
    }
    if (!platform::stdin_is_terminal() || !platform::stdout_is_terminal()) mode = Mode::plain;
    return mode;
}

}  // namespace

void run_terminal_host(int argc, char** argv, ProgramRoutine program) {
    const Mode mode = mode_from(argc, argv);
    prepare_host(argc, argv);
    if (mode == Mode::plain) run_line_mode(program);
    run_screen_mode(program);
}

}  // namespace tarnek
