// Full-screen mode: the 80 x 25 page drawn in the terminal through curses and
// terminfo, keys read from it into the key handlers, message boxes drawn over
// the page, and the terminal put back exactly on every end.
//
// The calling thread becomes the terminal thread, the only one that calls
// curses: it reads keys (waiting at most 16 ms, as the window's redraw timer
// does), draws what changed on the page, shows boxes, and, when the end
// comes, gives the terminal back before it acknowledges the end in the timer
// thread's place, so that the supervisor never ends the process under a
// terminal still in full-screen mode.
#pragma once

#include "host/core/process_start.h"

namespace tarnek {

// Never returns. Falls back to line mode when terminfo does not know the
// terminal.
[[noreturn]] void run_screen_mode(ProgramRoutine program);

// False where full-screen mode is not built (Windows: no curses there), so
// that run_screen_mode says so and runs line mode.
bool screen_mode_built();

}  // namespace tarnek
