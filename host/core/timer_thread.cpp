/*
 * Polls an exit flag, then reports this thread stopped so the process may end.
 */
#include "host/core/timer_thread.h"

#include "console/run_control.h"
#include "platform/process.h"

namespace tarnek {

void run_timer_thread() {
    platform::name_this_thread("timer");
    RunControl& control = run_control();
    while (control.exit_requested.load(std::memory_order_relaxed) == 0) platform::sleep_ms(1);
    // fetch_or keeps the program thread's bit; release pairs with the acquire load in
    // shut_down_process.
    control.stopped_threads.fetch_or(timer_thread_stopped, std::memory_order_release);
}

}  // namespace tarnek
