/*
 * Keeps one progress line on standard error, rewritten in place after a carriage return and
 * without a line end. shown_width_ links the steps: show() uses it to cover a longer line before,
 * wipe() to blank the line, and 0 means nothing is on the screen.
 */
#include "planner/output/progress.h"

#include <algorithm>
#include <cstdio>

#include "platform/standard_streams.h"

namespace tarnek::planner {

namespace {
constexpr auto quiet_start = std::chrono::seconds(1);
// A poll that comes a little early still shows.
constexpr auto least_gap = ProgressLine::update_interval * 4 / 5;
}  // namespace

ProgressLine::ProgressLine()
    : enabled_(platform::error_stream_is_terminal()), start_(Clock::now()), last_shown_(start_) {}

ProgressLine::~ProgressLine() { wipe(); }

void ProgressLine::wipe() {
    if (shown_width_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(shown_width_), "");
    std::fflush(stderr);
    shown_width_ = 0;
}

void ProgressLine::show(const std::string& text) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The least gap is 200 ms, four fifths of the interval. After a wipe the width is 0, so the
    // next text appears without waiting for it.
    if (now - start_ < quiet_start || (shown_width_ > 0 && now - last_shown_ < least_gap)) return;
    last_shown_ = now;
    std::string line = "tarnek-plan: " + text;
    const std::size_t width = line.size();
    // Spaces over what is left of a longer line before.
    if (width < shown_width_) line.append(shown_width_ - width, ' ');
    // The width only grows until a wipe, so all cells ever written get blanked.
    shown_width_ = std::max(shown_width_, width);
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
}

void Progress::update(std::size_t rows_done) {
    if (!line_.enabled()) return;
    line_.show(std::to_string(rows_done) +
               (total_rows_ > 0 ? " of " + std::to_string(total_rows_) : std::string()) + " rows");
}

}  // namespace tarnek::planner
