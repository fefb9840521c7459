// The program host: the process around the program routine. It creates the
// page, the key buffer and the frame slots, starts the program, timer and
// supervisor threads, opens the window and runs its event loop.
#pragma once

#include "host/core/process_start.h"

namespace tarnek {

// Never returns: the supervisor ends the process with status 0, or start-up
// ends it with status 1 when the display mode is not available.
[[noreturn]] void run_host(int argc, char** argv, ProgramRoutine program);

}  // namespace tarnek
