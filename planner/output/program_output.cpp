#include "planner/output/program_output.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace tarnek::planner {
namespace {

// The errno of the first failed write to standard output, 0 while none has
// failed. Only the writing thread sets it; workers may read it.
std::atomic<int> out_error{0};

void note_failure() {
    int expected = 0;
    out_error.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
}

}  // namespace

bool write_out(std::string_view text) {
    if (output_failed()) return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) note_failure();
    return !output_failed();
}

void write_err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

bool flush_out() {
    if (output_failed()) return false;
    errno = 0;
    if (std::fflush(stdout) != 0) note_failure();
    return !output_failed();
}

bool output_failed() { return out_error.load(std::memory_order_relaxed) != 0; }

std::optional<std::string> finish_output() {
    // CLI11's help goes through std::cout, which shares stdout's buffer.
    errno = 0;
    std::cout.flush();
    if (!std::cout) note_failure();
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) note_failure();
    if (!output_failed()) return std::nullopt;
    return std::string("standard output: ") + std::generic_category().message(out_error.load());
}

}  // namespace tarnek::planner
