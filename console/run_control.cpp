/*
 * Holds the process-wide control flags and decides whether an error is recorded or ends the
 * process. raise_error looks the code up through fatal_caption: a code with a caption gets a box
 * and ends the process, while another is kept in pending_error for the statement check.
 * guarded_log and the SIGFPE handler report through the same path. A program thread that is done
 * goes to park_program_thread, which marks it in stopped_threads.
 */
#include "console/run_control.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/fp_environment.h"
#include "platform/message_box.h"
#include "platform/process.h"

namespace tarnek {
namespace {

// The box of a fatal code, or nullptr for a reportable one. The caption number
// of an out-of-memory error is the code minus 500.
const char* fatal_caption(std::uint32_t code) {
    switch (code) {
        case 11:
            return "Critical Error";
        case 502:
            return "Critical Error #2";
        case 503:
            return "Critical Error #3";
        case 504:
            return "Critical Error #4";
        case 508:
            return "Critical Error #8";
        case 509:
            return "Critical Error #9";
        case 510:
            return "Critical Error #10";
        case 511:
            return "Critical Error #11";
        case 512:
            return "Critical Error #12";
        case 513:
            return "Critical Error #13";
        case 514:
            return "Critical Error #14";
        case input_snapshot_out_of_memory:
            return "Critical Error #16";
        case input_work_page_out_of_memory:
            return "Critical Error #17";
        default:
            return nullptr;
    }
}

[[noreturn]] void end_with_fatal_box(std::uint32_t code) {
    platform::MessageBoxRequest box;
    box.owner = run_control().owner_window.load(std::memory_order_acquire);
    box.caption = fatal_caption(code);
    box.text = code == division_by_zero_fault ? "Division by zero" : "Out of memory";
    box.buttons = platform::MessageButtons::ok;
    box.system_modal = true;
    platform::show_message_box(box);
    platform::end_process(0);
}

}  // namespace

RunControl& run_control() {
    // Never destroyed: the process exits under threads that still use it.
    static RunControl* const control = new RunControl;
    return *control;
}

// Wakes nothing: a thread already in park_program_thread tests no flag and stays there.
void reset_run_control() {
    RunControl& c = run_control();
    c.pending_error.store(0);
    c.check_requested.store(0);
    c.error_line.store(0);
    c.pause_flags.store(0);
    c.end_requested.store(0);
    c.close_requests.store(0);
    c.exit_requested.store(0);
    c.stopped_threads.store(0);
    c.owner_window.store(0);
}

std::string_view RuntimeError::message() const { return error_message(code); }

// The caption table alone decides: 504 is fatal, but 505 has no caption and is recorded like any
// other error.
bool is_fatal_error(std::uint32_t code) { return fatal_caption(code) != nullptr; }

void raise_error(std::int32_t code) {
    // 0 in pending_error means no error, so storing it would lose the failure; -3, for example, is
    // stored as 5.
    const std::uint32_t stored =
        code <= 0 ? illegal_function_call : static_cast<std::uint32_t>(code);
    // Tested before the pending check, so a fatal code ends the process even when an earlier error
    // is still waiting.
    if (is_fatal_error(stored)) end_with_fatal_box(stored);

    RunControl& control = run_control();
    // Only the program thread writes pending_error, so test-then-store is safe.
    if (control.pending_error.load(std::memory_order_relaxed) != 0) return;
    control.pending_error.store(stored, std::memory_order_relaxed);
    request_check(control);
}

std::string_view error_message(std::uint32_t code) {
    if (code == illegal_function_call) return "Illegal function call";
    return "Unprintable error";
}

double guarded_log(double x) {
    // NaN fails x > 0.0, so it is let through by name and comes back as NaN without an error.
    if (x > 0.0 || std::isnan(x)) return std::log(x);
    raise_error(illegal_function_call);
    return +0.0;
}

void on_arithmetic_fault(int /*signal_number*/) {
    raise_error(division_by_zero_fault);
    platform::end_process(0);  // not reached: error 11 is fatal
}

void prepare_program_thread_arithmetic() {
    platform::set_program_fp_environment();
    std::signal(SIGFPE, on_arithmetic_fault);
}

void park_program_thread() {
    // The OR keeps the timer thread's bit: 2 becomes 3. Callers rely on the endless loop below, as
    // the park case in check_statement has no break.
    run_control().stopped_threads.fetch_or(program_thread_stopped, std::memory_order_acq_rel);
    for (;;) platform::sleep_ms(16);
}

}  // namespace tarnek
