/*
 * Asks the system about the standard streams' terminals and the processors open to the caller.
 */
#include "platform/standard_streams.h"

#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <thread>

namespace tarnek::platform {

bool error_stream_is_terminal() { return isatty(STDERR_FILENO) == 1; }

std::optional<int> output_terminal_width() {
    winsize size{};
    // A width of 0 columns means the terminal's size is unset.
    if (isatty(STDOUT_FILENO) != 1 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
        size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
}

unsigned usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 is the calling thread: pinned to 2 of 8 processors, it gets 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

}  // namespace tarnek::platform
