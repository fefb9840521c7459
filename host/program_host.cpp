#include "host/program_host.h"

#include <cstdio>
#include <string>

#include "host/build_frame.h"
#include "host/core/process_start.h"
#include "host/frame_slots.h"
#include "host/system_keys.h"
#include "host/window.h"
#include "platform/display_loss.h"
#include "platform/message_box.h"
#include "platform/native_message_box.h"
#include "platform/process.h"

namespace tarnek {

namespace {

void free_frame_slots() {
    for (FrameSlot& slot : frame_slots()) {
        slot.state.store(static_cast<std::uint32_t>(FrameState::free), std::memory_order_relaxed);
        slot.sequence.store(0, std::memory_order_relaxed);
    }
}

void build_and_count_frame() {
    build_frame();
    advance_frame_count();
}

// Without all four threads TARNEK cannot run. The window does not exist yet,
// so the box has no owner; where no box can be shown the message goes to
// standard error.
void report_thread_failure(const char* reason) {
    platform::MessageBoxRequest box;
    box.caption = "Critical Error";
    box.text = std::string("A thread could not be started: ") + reason;
    box.buttons = platform::MessageButtons::ok;
    box.system_modal = true;
    if (platform::show_message_box(box) == platform::MessageAnswer::failed) {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    }
}

}  // namespace

void run_host(int argc, char** argv, ProgramRoutine program) {
    platform::end_process_on_display_loss();
    platform::install_message_boxes(platform::show_native_message_box);
    prepare_host(argc, argv);
    free_frame_slots();
    seed_held_keys();
    platform::request_fine_timer_resolution();
    start_program_threads(program, {{build_and_count_frame, refresh_lock_keys}},
                          report_thread_failure);

    open_window(argc, argv);
    run_window_loop();
}

}  // namespace tarnek
