#include "host/program_host.h"

#include <thread>

#include "console/error_dialog.h"
#include "console/key_buffer.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "host/frame_slots.h"
#include "host/supervisor.h"
#include "host/system_keys.h"
#include "host/timer_thread.h"
#include "host/window.h"
#include "platform/process.h"

namespace tarnek {

namespace {

void create_records() {
    displayed_page() = TextScreen{};
    select_for_writing(displayed_page());
    reset_key_buffer();
    for (FrameSlot& slot : frame_slots()) {
        slot.state.store(static_cast<std::uint32_t>(FrameState::free), std::memory_order_relaxed);
        slot.sequence.store(0, std::memory_order_relaxed);
    }
    reset_run_control();
}

void move_to_executable_folder() {
    if (const auto folder = platform::executable_folder()) platform::set_working_directory(*folder);
}

// The program routine never comes back in TARNEK; should one return, its
// thread stops the way a finished program does.
void run_program(ProgramRoutine program) {
    platform::name_this_thread("program");
    program();
    park_program_thread();
}

}  // namespace

void run_host(int argc, char** argv, ProgramRoutine program) {
    create_records();
    note_program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    move_to_executable_folder();
    seed_held_keys();
    platform::request_fine_timer_resolution();

    // Detached: no thread is ever joined, the supervisor ends the process.
    std::thread(run_program, program).detach();
    std::thread(run_timer_thread).detach();
    std::thread(run_supervisor).detach();

    open_window(argc, argv);
    run_window_loop();
}

}  // namespace tarnek
