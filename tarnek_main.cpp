// TARNEK: hands its dialogue to the text-console host.
//
// The program reads no options of its own: every argument goes to the
// windowing library. Only a lone --help or --version is answered here,
// before any window exists, so that either works without a display.
#include <cstdio>
#include <string_view>

#include "estimator/dialogue.h"
#include "host/program_host.h"

#ifndef TARNEK_VERSION
#error "TARNEK_VERSION comes from the CMake project version"
#endif

namespace {

constexpr std::string_view usage =
    "usage: tarnek [windowing-options]\n"
    "TARNEK in a window: asks for seven values and shows the estimated power of a\n"
    "moderated multiple regression to detect a two-group moderator.\n"
    "The arguments go to the windowing library (freeglut), e.g. -display NAME.\n"
    "A lone --help or --version prints this text or the version and opens no window.\n";

// True when the single argument was one of the two and has been answered.
bool answered_alone(int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view argument = argv[1];
    if (argument == "--help") {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return true;
    }
    if (argument == "--version") {
        std::fputs("tarnek " TARNEK_VERSION "\n", stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answered_alone(argc, argv)) return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    tarnek::run_host(argc, argv, tarnek::run_dialogue);
}
