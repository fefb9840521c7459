/*
 * Resets the shared screen, key and run-control state, then starts the program, optional timer and
 * supervisor threads. prepare_host has to come first, since a running thread would otherwise have
 * its state reset underneath it.
 */
#include "host/core/process_start.h"

#include <system_error>
#include <thread>

#include "console/error_dialog.h"
#include "console/key_buffer.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "host/core/timer_thread.h"
#include "platform/process.h"

namespace tarnek {

namespace {

// The program routine never comes back in TARNEK; should one return, its
// thread stops the way a finished program does.
void run_program(ProgramRoutine program) {
    platform::name_this_thread("program");
    program();
    park_program_thread();
}

}  // namespace

void prepare_host(int argc, char** argv) {
    displayed_page() = TextScreen{};
    select_for_writing(displayed_page());
    reset_key_buffer();
    reset_run_control();
    note_program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    if (const auto folder = platform::executable_folder()) platform::set_working_directory(*folder);
}

void start_program_threads(ProgramRoutine program, ProgramThreads threads,
                           ThreadFailureReport report) {
    try {
        // Detaching is required: destroying a std::thread that is still joinable terminates the
        // process.
        std::thread(run_program, program).detach();
        if (threads.timer_thread) std::thread(run_timer_thread).detach();
        std::thread(run_supervisor, threads.supervisor).detach();
    } catch (const std::system_error& failure) {
        // Threads started before the failure may still be running, so the report comes first and
        // the whole process then ends with code 1.
        report(failure.what());
        platform::end_process(1);
    }
}

}  // namespace tarnek
