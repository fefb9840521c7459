// Run control: the process-wide record of control flags, and the runtime
// errors that console operations record instead of throwing.
//
// A failing operation calls raise_error and returns; while an error is pending
// every console operation does nothing, and the statement check reports the
// error between statements. Only the fatal codes end the process at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/window_handle.h"

namespace tarnek {

// The one RunControl of the process, shared by the four threads. Every field is
// one atomic value and starts at 0.
//
// Writers: pending_error and error_line only the program thread; pause_flags the
// key handlers; end_requested the program thread and the key handlers;
// close_requests the window thread; exit_requested the supervisor only;
// owner_window the window thread, once; stopped_threads the program thread
// (bit 0) and the timer thread (bit 1) with atomic OR; check_requested is set
// by any of them and cleared by the program thread's statement check.
//
// Ordering: a thread that sets a flag and then check_requested stores the flag
// first and check_requested last with release ordering (request_check); the
// program thread loads check_requested with acquire ordering
// (check_is_requested), so it sees the flag that caused the request. The other
// flags are polled and need no ordering of their own.
struct RunControl {
    std::atomic<std::uint32_t> pending_error{0};
    std::atomic<std::int32_t> check_requested{0};
    std::atomic<std::uint32_t> error_line{0};
    std::atomic<std::uint8_t> pause_flags{0};
    std::atomic<std::uint8_t> end_requested{0};
    std::atomic<std::uint32_t> close_requests{0};
    std::atomic<std::uint8_t> exit_requested{0};
    std::atomic<std::uint32_t> stopped_threads{0};
    std::atomic<platform::WindowHandle> owner_window{0};
};

inline constexpr std::uint32_t program_thread_stopped = 1;  // bit 0 of stopped_threads
inline constexpr std::uint32_t timer_thread_stopped = 2;    // bit 1 of stopped_threads
inline constexpr std::uint8_t paused_bit = 1;               // bit 0 of pause_flags

RunControl& run_control();

// Puts every field back to 0; for tests, which run many programs in one process.
void reset_run_control();

// Sets check_requested last, with release ordering.
inline void request_check(RunControl& control) {
    control.check_requested.store(1, std::memory_order_release);
}

// The program thread's test after each statement: one acquire load.
inline bool check_is_requested(const RunControl& control) {
    return control.check_requested.load(std::memory_order_acquire) != 0;
}

inline bool error_is_pending() {
    return run_control().pending_error.load(std::memory_order_relaxed) != 0;
}

// A numbered error; its message comes from error_message.
struct RuntimeError {
    std::uint32_t code = 0;
    std::string_view message() const;
};

inline constexpr std::uint32_t illegal_function_call = 5;
inline constexpr std::uint32_t division_by_zero_fault = 11;
// Fatal "Out of memory" errors of numeric input: no memory for the copy of
// the page it starts from, or for the page it redraws on.
inline constexpr std::uint32_t input_snapshot_out_of_memory = 516;
inline constexpr std::uint32_t input_work_page_out_of_memory = 517;

bool is_fatal_error(std::uint32_t code);

// Records the first pending error (0 or less becomes 5) and requests a check;
// a fatal code shows its box and ends the process with status 0 instead.
void raise_error(std::int32_t code);

// "Illegal function call" for 5, "Unprintable error" for any code without one.
std::string_view error_message(std::uint32_t code);

// The natural logarithm with a domain test: an argument of 0, -0, below 0 or
// -infinity raises error 5 and gives +0.
double guarded_log(double x);

// The SIGFPE handler: raises the fatal error 11.
[[noreturn]] void on_arithmetic_fault(int signal_number);

// Sets the program thread's floating-point environment and installs
// on_arithmetic_fault for SIGFPE.
void prepare_program_thread_arithmetic();

// Marks the program thread stopped and sleeps for ever in 16 ms steps.
[[noreturn]] void park_program_thread();

}  // namespace tarnek
