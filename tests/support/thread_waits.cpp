#include "tests/support/thread_waits.h"

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "console/run_control.h"

namespace tarnek::testing {

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void run_detached(std::function<void()> body) { std::thread(std::move(body)).detach(); }

bool returns(std::function<void()> body, std::chrono::milliseconds limit) {
    // Shared with the thread, which may outlive this call.
    const auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([returned, body = std::move(body)] {
        body();
        returned->store(true);
    });
    const bool in_time = wait_until([&returned] { return returned->load(); }, limit);
    // A thread that returned is joined, so it has ended before the test goes
    // on. With MinGW-w64's thread library (winpthreads, under Wine), a
    // detached thread still on its way out when the next one is created can
    // leave the new one never running, and the test would wait for it in
    // vain; plain Win32 threads do not do this.
    if (in_time) {
        thread.join();
    } else {
        thread.detach();
    }
    return in_time;
}

bool program_thread_parked() {
    return (run_control().stopped_threads.load(std::memory_order_acquire) &
            program_thread_stopped) != 0;
}

}  // namespace tarnek::testing
