// The statement check: run after a statement only when check_requested is set.
// It holds the program while paused, parks it on a stop request and reports a
// pending error in the error dialog.
#pragma once

#include <cstdint>

namespace tarnek {

void check_statement(std::uint32_t line);

// What the check does next, from the flags as it reads them: a stop request
// parks the program (before a pause or a pending error), a pause waits and
// reads again, a pending error is reported, and otherwise the program goes on.
enum class CheckStep : std::uint8_t { park, wait, report_error, go_on };

constexpr CheckStep next_check_step(std::uint8_t pause_flags, std::uint8_t exit_requested,
                                    std::uint32_t pending_error) {
    if (exit_requested != 0) return CheckStep::park;
    if (pause_flags != 0) return CheckStep::wait;
    if (pending_error != 0) return CheckStep::report_error;
    return CheckStep::go_on;
}

}  // namespace tarnek
