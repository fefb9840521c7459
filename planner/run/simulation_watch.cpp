#include "planner/run/simulation_watch.h"

#include <atomic>
#include <csignal>
#include <future>
#include <string>

namespace tarnek::planner {
namespace {

// The process-wide stop request of a simulation and the signal that made it.
// Written only by the handler, read by the simulation's workers and the main
// thread; relaxed both ways, since they only ask the workers to stop and
// carry no data.
std::atomic<bool> stop_requested{false};
std::atomic<int> stop_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free int");

extern "C" void on_interrupt(int signal) {
    stop_signal.store(signal, std::memory_order_relaxed);
    stop_requested.store(true, std::memory_order_relaxed);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

void catch_interrupt() {
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
}

bool interrupt_requested() { return stop_requested.load(std::memory_order_relaxed); }

std::string_view stop_reason() {
    return stop_signal.load(std::memory_order_relaxed) == SIGTERM ? "stopped by SIGTERM"
                                                                  : "stopped by Ctrl+C";
}

int stop_status() { return 128 + stop_signal.load(std::memory_order_relaxed); }

SimulationWatch::SimulationWatch(std::size_t rows, std::uint64_t replications_per_row)
    : rows_(rows), replications_(replications_per_row) {}

void SimulationWatch::show(std::size_t row, std::uint64_t done) {
    std::string text =
        std::to_string(done) + " of " + std::to_string(replications_) + " replications";
    if (rows_ > 1)
        text = "row " + std::to_string(row + 1) + " of " + std::to_string(rows_) + ", " + text;
    else if (rows_ == 0)  // rows of a file, not counted before
        text = "row " + std::to_string(row + 1) + ", " + text;
    line_.show(text);
}

design::SimulationCounts SimulationWatch::run(const design::SimulationPlan& plan,
                                              std::uint64_t seed, unsigned threads,
                                              std::size_t row) {
    std::atomic<std::uint64_t> finished{0};
    const design::SimulationControl control{&stop_requested, &finished};
    if (!line_.enabled())
        return design::run_simulation(plan, seed, replications_, threads, control);
    // The replications run beside this thread, which only shows progress.
    std::future<design::SimulationCounts> result = std::async(std::launch::async, [&] {
        return design::run_simulation(plan, seed, replications_, threads, control);
    });
    while (result.wait_for(ProgressLine::update_interval) != std::future_status::ready) {
        show(row, finished.load(std::memory_order_relaxed));
    }
    return result.get();
}

}  // namespace tarnek::planner
