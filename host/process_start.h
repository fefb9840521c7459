// What every host of the console runtime does before it shows anything: the
// shared records, the program's name and working directory, and the program,
// timer and supervisor threads. The window host adds its frame slots and its
// window; the terminal host adds its terminal. Nothing here shows anything.
#pragma once

#include "host/supervisor.h"

namespace tarnek {

using ProgramRoutine = void (*)();

// Creates the displayed page (selected for writing), the empty KeyBuffer and
// RunControl with every field 0.
void create_host_records();

// Remembers the first argument as the program's name for the error dialog and
// makes the executable's folder the working directory.
void note_program(int argc, char** argv);

// Which threads start_program_threads starts besides the program thread.
struct ProgramThreads {
    SupervisorPasses supervisor;
    // False when the host's own thread acknowledges the end in the timer
    // thread's place (it sets timer_thread_stopped itself).
    bool timer_thread = true;
};

// Starts the program thread, the timer thread and the supervisor thread, in
// this order, detached: no thread is ever joined, the supervisor ends the
// process. Throws std::system_error when a thread cannot be started; the host
// reports that in its own way and ends the process with status 1.
void start_program_threads(ProgramRoutine program, ProgramThreads threads);

}  // namespace tarnek
