// The command-line surroundings on Windows: the console test of the error
// stream, the console window's width, and the processors of the process's
// affinity mask.
#include <io.h>
#include <windows.h>

#include <bit>
#include <cstdio>
#include <thread>

#include "platform/standard_streams.h"

namespace tarnek::platform {

bool error_stream_is_terminal() { return _isatty(_fileno(stderr)) != 0; }

std::optional<int> output_terminal_width() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (_isatty(_fileno(stdout)) == 0 ||
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0)
        return std::nullopt;
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width <= 0) return std::nullopt;
    return width;
}

unsigned usable_processors() {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0) {
        const int count = std::popcount(static_cast<unsigned long long>(process_mask));
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

}  // namespace tarnek::platform
