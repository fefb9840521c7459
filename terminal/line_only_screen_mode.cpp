// Full-screen mode where curses is not built (Windows): the program says so
// once and runs in line mode.
#include <cstdio>

#include "terminal/line_mode.h"
#include "terminal/screen_mode.h"

namespace tarnek {

bool screen_mode_built() { return false; }

void run_screen_mode(ProgramRoutine program) {
    std::fputs("tarnek-term: this build has no full-screen mode; plain lines instead\n", stderr);
    run_line_mode(program);
}

}  // namespace tarnek
