// Bounded waits for tests that drive the program thread from another thread:
// a condition polled until it holds or a limit passes, and the parking of the
// program thread as run control records it.
#pragma once

#include <chrono>
#include <functional>

namespace tarnek::testing {

// Generous: a passing wait ends at once, and sanitizers or Wine can be slow.
inline constexpr std::chrono::milliseconds wait_limit{20000};

// Polls `condition` every millisecond; false when it still fails at the limit.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = wait_limit);

// Runs a function that never returns (it parks the program thread) on a thread
// of its own, left to sleep for the rest of the test process.
void run_detached(std::function<void()> body);

// Runs `body` on a thread of its own and waits for it to return, and for the
// thread to end; false when it has not returned by the limit (for example
// because it parked), in which case the thread is left behind.
bool returns(std::function<void()> body, std::chrono::milliseconds limit = wait_limit);

// Bit 0 of stopped_threads.
bool program_thread_parked();

}  // namespace tarnek::testing
