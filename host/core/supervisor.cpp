#include "host/core/supervisor.h"

#include "console/run_control.h"
#include "platform/process.h"

namespace tarnek {

namespace {

constexpr std::uint32_t all_threads_stopped = program_thread_stopped | timer_thread_stopped;
constexpr unsigned stop_poll_ms = 16;

}  // namespace

void run_supervisor(SupervisorPasses passes) {
    platform::name_this_thread("supervisor");
    RunControl& control = run_control();
    bool frame_pass = false;  // clear at first, so the first pass builds a frame
    for (;;) {
        if (control.close_requests.load(std::memory_order_relaxed) != 0) break;
        // A pass of about 16 ms: two sleeps, as the 1 ms timer makes them exact enough.
        platform::sleep_ms(15);
        platform::sleep_ms(1);
        if (control.end_requested.load(std::memory_order_relaxed) != 0) break;
        frame_pass = !frame_pass;
        void (*const pass)() = frame_pass ? passes.frame : passes.keys;
        if (pass != nullptr) pass();
    }
    shut_down_process();
}

void shut_down_process() {
    RunControl& control = run_control();
    control.exit_requested.store(1, std::memory_order_relaxed);
    request_check(control);
    while (control.stopped_threads.load(std::memory_order_acquire) != all_threads_stopped) {
        platform::sleep_ms(stop_poll_ms);
    }
    platform::end_process(0);
}

}  // namespace tarnek
