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
    run_detached([returned, body = std::move(body)] {
        body();
        returned->store(true);
    });
    return wait_until([&returned] { return returned->load(); }, limit);
}

bool program_thread_parked() {
    return (run_control().stopped_threads.load(std::memory_order_acquire) &
            program_thread_stopped) != 0;
}

}  // namespace tarnek::testing
