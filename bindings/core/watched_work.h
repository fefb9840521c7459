// Long work for a caller that must stay responsive: the work runs on a thread
// of its own while the calling thread (the R or Python interpreter's) asks,
// a few times a second, whether the user has pressed Ctrl+C, and shows how
// far the work has come. The work never calls back into the interpreter.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarnek::bindings {

// What the work reads and writes while it runs. `stop` is written by the
// watching thread and read by the work, relaxed: it only asks the work to end
// at its next check. `done` is written by the work and read by the watcher,
// relaxed, for the progress shown.
struct WorkState {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> done{0};
};

struct Watcher {
    // Called on the calling thread; true asks the work to stop. Empty: never.
    std::function<bool()> interrupted;
    // Called on the calling thread with the units done of `total`. Empty: none.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Runs work(state) on a thread of its own and watches it until it returns.
// Gives false when the watcher's interrupt stopped it; an exception of the
// work is thrown again here.
bool run_watched(const std::function<void(WorkState&)>& work, std::uint64_t total,
                 const Watcher& watcher);

// Calls row(i) for every i below `count` on `threads` threads, a chunk of
// rows at a time, adding each chunk to state.done; it stops taking chunks
// once state.stop is set. Rows are independent: row(i) writes only what
// belongs to row i. An exception of a row is thrown again here.
void for_each_row(std::size_t count, unsigned threads, WorkState& state,
                  const std::function<void(std::size_t)>& row);

}  // namespace tarnek::bindings
