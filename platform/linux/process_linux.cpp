/*
 * Finds the program's folder through /proc and wraps the system calls for the working directory,
 * sleeping and thread names.
 */
#include <pthread.h>
#include <unistd.h>

#include <sched.h>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/process.h"

namespace tarnek::platform {

std::optional<std::string> executable_folder() {
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return std::nullopt;
        // readlink cuts a long path without an error, so a result filling all 4096 bytes may be
        // incomplete and is read again with 8192.
        if (static_cast<std::size_t>(length) < path.size()) {
            std::string full(path.data(), static_cast<std::size_t>(length));
            const std::size_t slash = full.rfind('/');
            if (slash == std::string::npos) return std::nullopt;
            return slash == 0 ? std::string("/") : full.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

bool set_working_directory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

void sleep_ms(unsigned ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec rest{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
    // An interrupted nanosleep writes the unslept time back into rest, so a signal does not
    // shorten the sleep.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

void name_this_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

void request_fine_timer_resolution() {}

}  // namespace tarnek::platform
