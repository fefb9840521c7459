// The timer thread. The program defines no timed events, so it only waits for
// the end and acknowledges it.
#pragma once

namespace tarnek {

// Sleeps in 1 ms steps until exit_requested, then sets stopped_threads bit 1.
void run_timer_thread();

}  // namespace tarnek
