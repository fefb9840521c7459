#include "host/program_host.h"

#include <cstdio>
#include <string>
#include <system_error>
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
#include "platform/display_loss.h"
#include "platform/message_box.h"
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
    program();
    park_program_thread();
}

// Without all four threads TARNEK cannot run. The window does not exist yet,
// so the box has no owner; where no box can be shown the message goes to
// standard error.
[[noreturn]] void end_without_thread(const std::system_error& failure) {
    platform::MessageBoxRequest box;
    box.caption = "Critical Error";
    box.text = std::string("A thread could not be started: ") + failure.what();
    box.buttons = platform::MessageButtons::ok;
    box.system_modal = true;
    if (platform::show_message_box(box) == platform::MessageAnswer::failed) {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    }
    platform::end_process(1);
}

}  // namespace

void run_host(int argc, char** argv, ProgramRoutine program) {
    platform::end_process_on_display_loss();
    create_records();
    note_program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    move_to_executable_folder();
    seed_held_keys();
    platform::request_fine_timer_resolution();

    // Detached: no thread is ever joined, the supervisor ends the process.
    try {
        std::thread(run_program, program).detach();
        std::thread(run_timer_thread).detach();
        std::thread(run_supervisor).detach();
    } catch (const std::system_error& failure) {
        end_without_thread(failure);
    }

    open_window(argc, argv);
    run_window_loop();
}

}  // namespace tarnek
