// Progress of a long run on stderr, for a person watching: one line, shown
// only when stderr is a terminal and the run has taken more than a second,
// updated a few times a second, and wiped at the end. Data on stdout is never
// touched. Used on one thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace tarnek::planner {

class ProgressLine {
public:
    // How often a caller that polls should offer a new text.
    static constexpr auto update_interval = std::chrono::milliseconds(250);

    ProgressLine();
    ~ProgressLine();  // wipes the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether anything will ever be shown (stderr is a terminal).
    bool enabled() const { return enabled_; }

    // Shows "tarnek-plan: " and the text in place of the last one, once the
    // run is a second old and no sooner than a little before the next
    // update is due.
    void show(const std::string& text);

    // Wipes the line now, so that results or messages that follow start on
    // a clean line; a later show writes it again.
    void wipe();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::size_t shown_width_ = 0;
    Clock::time_point start_;
    Clock::time_point last_shown_;
};

// A run of rows: "tarnek-plan: 2048 of 100000 rows", or "2048 rows" for a
// stream whose length is not known before its end (total 0).
class Progress {
public:
    explicit Progress(std::size_t total_rows) : total_rows_(total_rows) {}

    void update(std::size_t rows_done);

private:
    std::size_t total_rows_;
    ProgressLine line_;
};

}  // namespace tarnek::planner
