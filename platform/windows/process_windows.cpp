// Process services on Windows: the module path, the working directory,
// Sleep, and the multimedia timer's 1 ms resolution.
#include <windows.h>

#include <timeapi.h>

#include <vector>

#include "platform/process.h"

namespace tarnek::platform {

std::optional<std::string> executable_folder() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), size);
        if (length == 0) return std::nullopt;
        if (length < size) {
            const std::string full(path.data(), length);
            const std::size_t separator = full.find_last_of("\\/");
            if (separator == std::string::npos) return std::nullopt;
            // "C:\tarnek.exe" lives in "C:\", not in "C:" (the current
            // directory of drive C).
            if (separator > 0 && full[separator - 1] == ':') return full.substr(0, separator + 1);
            return full.substr(0, separator);
        }
        path.resize(path.size() * 2);  // the name was cut off
    }
}

bool set_working_directory(const std::string& folder) {
    return SetCurrentDirectoryA(folder.c_str()) != 0;
}

void sleep_ms(unsigned ms) { Sleep(ms); }

// Thread names are for the Linux measuring tools; Windows goes without.
void name_this_thread(const char*) {}

// Without it Windows sleeps in steps of the default tick (about 15.6 ms) and
// the supervisor's 15 ms + 1 ms pass would take twice as long.
void request_fine_timer_resolution() { timeBeginPeriod(1); }

}  // namespace tarnek::platform
