// One design's replications run for a person who may be watching: Ctrl+C
// (or SIGTERM) asks the workers to stop after their current block, so that
// what was done can still be reported, and while stderr is a terminal a progress line shows
// how far a long run has come. Used on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "design/simulation.h"
#include "planner/output/progress.h"

namespace tarnek::planner {

// Installs the SIGINT and SIGTERM handler that records the stop request. The
// handler puts the default actions back, so a second signal ends the process
// at once.
void catch_interrupt();

// Whether Ctrl+C (or SIGTERM) has come since catch_interrupt.
bool interrupt_requested();

// "stopped by Ctrl+C" or "stopped by SIGTERM", and the status that says so
// (128 + the signal's number, as shells report it: 130, 143).
std::string_view stop_reason();
int stop_status();

class SimulationWatch {
public:
    SimulationWatch(std::size_t rows, std::uint64_t replications_per_row);
    SimulationWatch(const SimulationWatch&) = delete;
    SimulationWatch& operator=(const SimulationWatch&) = delete;

    // Wipes the progress line, before results or messages follow it.
    void wipe() { line_.wipe(); }

    // Runs row `row` (0-based) to the end or to a stop request; the counts
    // are those of the replications done, always the first ones.
    design::SimulationCounts run(const design::SimulationPlan& plan, std::uint64_t seed,
                                 unsigned threads, std::size_t row);

private:
    void show(std::size_t row, std::uint64_t done);

    std::size_t rows_;
    std::uint64_t replications_;
    ProgressLine line_;
};

}  // namespace tarnek::planner
