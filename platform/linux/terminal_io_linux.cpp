// The terminal on POSIX: termios for the modes, sigaction for the guard.
#include <langinfo.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/terminal_io.h"

namespace tarnek::platform {

namespace {

// Written once by guard_terminal before any guarded signal can arrive; read by
// the signal handlers, which may only use async-signal-safe calls.
struct TerminalGuard {
    termios saved_modes{};
    std::array<char, 512> undo{};
    std::size_t undo_length = 0;
    std::atomic<bool> guarding{false};
    // The text to leave on the normal screen: written before its length is
    // published (release), read by the handlers after an acquire load.
    std::array<char, 16384> farewell{};
    std::atomic<std::size_t> farewell_length{0};
    std::atomic<bool> continued{false};
};
TerminalGuard guard;

// Every signal whose default action ends the process, besides SIGKILL and
// SIGSTOP, which cannot be caught.
constexpr std::array guarded_signals{SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,
                                     SIGILL,    SIGABRT, SIGTRAP, SIGUSR1, SIGUSR2, SIGALRM,
                                     SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPIPE, SIGPROF, SIGSYS};

void write_all(const char* bytes, std::size_t length) {
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = write(STDOUT_FILENO, bytes + written, length - written);
        if (n <= 0) return;  // the terminal is gone (SIGHUP): nothing more to do
        written += static_cast<std::size_t>(n);
    }
}

void put_terminal_back() {
    if (!guard.guarding.exchange(false)) return;
    write_all(guard.undo.data(), guard.undo_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &guard.saved_modes);
    write_all(guard.farewell.data(), guard.farewell_length.load(std::memory_order_acquire));
}

void on_continue(int /*signal_number*/) { guard.continued.store(true); }

void on_guarded_signal(int signal_number) {
    put_terminal_back();
    // Ends the process as the signal does by default (status, core dump).
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }
bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool locale_is_utf8() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;  // NOLINT(concurrency-mt-unsafe)
}

void guard_terminal(std::string undo) {
    if (tcgetattr(STDIN_FILENO, &guard.saved_modes) != 0) return;
    guard.undo_length = std::min(undo.size(), guard.undo.size());
    std::memcpy(guard.undo.data(), undo.data(), guard.undo_length);
    guard.guarding.store(true);
    struct sigaction action {};
    action.sa_handler = on_guarded_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    for (const int signal_number : guarded_signals) sigaction(signal_number, &action, nullptr);
}

void leave_on_terminal(const std::string& text) {
    // Once only: the handlers may be reading what was published.
    if (guard.farewell_length.load(std::memory_order_relaxed) != 0) return;
    const std::size_t length = std::min(text.size(), guard.farewell.size());
    std::memcpy(guard.farewell.data(), text.data(), length);
    guard.farewell_length.store(length, std::memory_order_release);
}

void watch_continues() {
    struct sigaction action {};
    action.sa_handler = on_continue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
}

bool continued_since_asked() { return guard.continued.exchange(false); }

void release_terminal() {
    if (!guard.guarding.exchange(false)) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &guard.saved_modes);
}

void leave_arithmetic_faults_to_other_threads() {
    sigset_t faults;
    sigemptyset(&faults);
    sigaddset(&faults, SIGFPE);
    pthread_sigmask(SIG_BLOCK, &faults, nullptr);
}

void suspend_process() {
    struct sigaction previous {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &previous);
    // To the whole process group, as the terminal's key would send it, so that
    // the shell sees its job stop; returns once the job is continued.
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &previous, nullptr);
}

}  // namespace tarnek::platform
