// Progress of a long run on stderr, for a person watching: shown only when
// stderr is a terminal and the run has taken more than a second, updated a
// few times a second, and wiped at the end. Data on stdout is never touched.
// Used on the writing thread only.
#pragma once

#include <chrono>
#include <cstddef>

namespace tarnek::planner {

class Progress {
public:
    explicit Progress(std::size_t total_rows);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(std::size_t rows_done);

private:
    using Clock = std::chrono::steady_clock;
    std::size_t total_rows_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point last_shown_;
};

}  // namespace tarnek::planner
