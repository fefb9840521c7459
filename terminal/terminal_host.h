// The terminal host: the process entry of tarnek-term. It runs the program
// routine on the console runtime like the window host does, and shows the
// page in the terminal (full-screen mode) or as plain lines (line mode).
#pragma once

#include "host/core/process_start.h"

namespace tarnek {

// Line mode with --plain, or when standard input or output is not a terminal;
// full-screen mode otherwise. Never returns.
[[noreturn]] void run_terminal_host(int argc, char** argv, ProgramRoutine program);

}  // namespace tarnek
