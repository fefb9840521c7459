#include "planner/output/progress.h"

#include <cstdio>

#include "platform/standard_streams.h"

namespace tarnek::planner {

namespace {
constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto update_interval = std::chrono::milliseconds(250);
}  // namespace

Progress::Progress(std::size_t total_rows)
    : total_rows_(total_rows),
      enabled_(platform::error_stream_is_terminal()),
      start_(Clock::now()),
      last_shown_(start_) {}

Progress::~Progress() {
    if (shown_) std::fprintf(stderr, "\r%60s\r", "");
}

void Progress::update(std::size_t rows_done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < quiet_start || now - last_shown_ < update_interval) return;
    last_shown_ = now;
    shown_ = true;
    std::fprintf(stderr, "\rtarnek-plan: %zu of %zu rows", rows_done, total_rows_);
    std::fflush(stderr);
}

}  // namespace tarnek::planner
