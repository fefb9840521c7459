// The start sequence every host of the console runtime shares, before it
// shows anything: the shared records, the program's name and working
// directory (prepare_host), then the program, timer and supervisor threads
// (start_program_threads). The window host adds its frame slots and its
// window between and after; the terminal host its terminal. Nothing here
// shows anything.
#pragma once

#include "host/core/supervisor.h"

namespace tarnek {

using ProgramRoutine = void (*)();

// Creates the displayed page (selected for writing), the empty KeyBuffer and
// RunControl with every field 0; remembers the first argument as the
// program's name for the error dialog and makes the executable's folder the
// working directory.
void prepare_host(int argc, char** argv);

// Which threads start_program_threads starts besides the program thread.
struct ProgramThreads {
    SupervisorPasses supervisor;
    // False when the host's own thread acknowledges the end in the timer
    // thread's place (it sets timer_thread_stopped itself).
    bool timer_thread = true;
};

// Tells, in the host's own way, why a thread could not be started.
using ThreadFailureReport = void (*)(const char* reason);

// Starts the program thread, the timer thread and the supervisor thread, in
// this order, detached: no thread is ever joined, the supervisor ends the
// process. Without all of them the program cannot run: when one cannot be
// started, `report` is told why and the process ends with status 1.
void start_program_threads(ProgramRoutine program, ProgramThreads threads,
                           ThreadFailureReport report);

}  // namespace tarnek
