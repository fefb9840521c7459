#include "host/program_host.h"

#include "host/build_frame.h"
#include "host/frame_slots.h"
#include "host/process_start.h"
#include "host/system_keys.h"
#include "host/window.h"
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

}  // namespace

void run_host(int argc, char** argv, ProgramRoutine program) {
    platform::install_message_boxes(platform::show_native_message_box);
    create_host_records();
    free_frame_slots();
    note_program(argc, argv);
    seed_held_keys();
    platform::request_fine_timer_resolution();

    start_program_threads(program, {{build_and_count_frame, refresh_lock_keys}});

    open_window(argc, argv);
    run_window_loop();
}

}  // namespace tarnek
