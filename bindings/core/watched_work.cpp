/*
 * Runs long work off the calling thread and spreads its rows over several threads. run_watched
 * starts the work on its own thread and calls the watcher about every 100 ms until that thread
 * ends. for_each_row, when the work hands it the same WorkState, lets threads claim chunks of 64
 * rows from a shared counter. The two meet in that state: a set stop ends the claiming, and done
 * grows by finished chunks. Both join their threads before they return or rethrow, because those
 * threads hold references to locals.
 */
#include "bindings/core/watched_work.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnek::bindings {
namespace {

constexpr std::chrono::milliseconds watch_interval{100};
constexpr std::size_t rows_per_chunk = 64;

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

void for_each_row(std::size_t count, unsigned threads, WorkState& state,
                  const std::function<void(std::size_t)>& row) {
    std::atomic<std::size_t> next_chunk{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto work = [&] {
        try {
            for (;;) {
                if (state.stop.load(std::memory_order_relaxed)) return;
                // The third claim gets index 2 and so rows 128 to 191. A stop set meanwhile is
                // seen only before the next claim.
                const std::size_t first =
                    next_chunk.fetch_add(1, std::memory_order_relaxed) * rows_per_chunk;
                if (first >= count) return;
                const std::size_t last = std::min(count, first + rows_per_chunk);
                for (std::size_t i = first; i < last; ++i) row(i);
                state.done.fetch_add(last - first, std::memory_order_relaxed);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            // The first exception caught is kept and later ones are dropped; stop then keeps the
            // other threads from claiming more chunks.
            if (!failure) failure = std::current_exception();
            state.stop.store(true, std::memory_order_relaxed);
        }
    };
    // No more threads than chunks; this thread is one of them.
    const std::size_t chunks = (count + rows_per_chunk - 1) / rows_per_chunk;
    // `threads` must be at least 1, since the calling thread is taken off: 200 rows make 4 chunks,
    // so 8 threads give 3 helpers.
    const std::size_t helpers =
        std::min<std::size_t>(threads, std::max<std::size_t>(chunks, 1)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t) pool.emplace_back(work);
    } catch (...) {
        // No thread to be had: those started end, and the caller hears why.
        state.stop.store(true, std::memory_order_relaxed);
        for (std::thread& thread : pool) thread.join();
        throw;
    }
    work();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tarnek::bindings
