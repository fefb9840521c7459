#include "bindings/core/watched_work.h"

#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace tarnek::bindings {
namespace {

constexpr std::chrono::milliseconds watch_interval{100};

}  // namespace

bool run_watched(const std::function<void(WorkState&)>& work, std::uint64_t total,
                 const Watcher& watcher) {
    WorkState state;
    std::packaged_task<void()> task([&work, &state] { work(state); });
    std::future<void> finished = task.get_future();
    std::thread worker(std::move(task));
    bool stopped = false;
    std::exception_ptr watcher_failure;
    while (finished.wait_for(watch_interval) != std::future_status::ready) {
        try {
            if (!stopped && watcher.interrupted && watcher.interrupted()) stopped = true;
            if (watcher.progress)
                watcher.progress(state.done.load(std::memory_order_relaxed), total);
        } catch (...) {
            // The work reads `state`: it must end before this frame does.
            watcher_failure = std::current_exception();
            stopped = true;
        }
        if (stopped) state.stop.store(true, std::memory_order_relaxed);
    }
    worker.join();
    if (watcher_failure) std::rethrow_exception(watcher_failure);
    finished.get();  // the work's exception, if it threw one
    if (!stopped && watcher.progress) watcher.progress(total, total);
    return !stopped;
}

}  // namespace tarnek::bindings
