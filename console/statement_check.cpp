#include "console/statement_check.h"

#include "console/error_dialog.h"
#include "console/run_control.h"
#include "platform/process.h"

namespace tarnek {
namespace {

constexpr unsigned pause_poll_interval_ms = 10;

}  // namespace

void check_statement(std::uint32_t line) {
    RunControl& control = run_control();
    // Cleared with an acquire exchange: a request that lands between the
    // caller's test and this clear is consumed here, so the flag behind it must
    // be visible to the tests below.
    control.check_requested.exchange(0, std::memory_order_acquire);

    for (;;) {
        const CheckStep step =
            next_check_step(control.pause_flags.load(std::memory_order_relaxed),
                            control.exit_requested.load(std::memory_order_relaxed),
                            control.pending_error.load(std::memory_order_relaxed));
        switch (step) {
            case CheckStep::park:
                park_program_thread();
            case CheckStep::wait:
                platform::sleep_ms(pause_poll_interval_ms);
                break;
            case CheckStep::report_error:
                control.error_line.store(line, std::memory_order_relaxed);
                show_error_dialog();
                return;
            case CheckStep::go_on:
                return;
        }
    }
}

}  // namespace tarnek
