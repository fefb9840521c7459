// Process-level services: the executable's folder, the working directory,
// sleeps and the system timer resolution.
#pragma once

#include <optional>
#include <string>

namespace tarnek::platform {

// The folder that holds the running executable, without a trailing separator.
std::optional<std::string> executable_folder();

// Makes `folder` the working directory; false when the system refused.
bool set_working_directory(const std::string& folder);

// Ends the process at once with `status`, after flushing what was printed.
// No exit handlers run: freeglut's would tear the library down under the
// window thread, which then ends the process with status 1 itself. Only the
// first call ends it; a call from another thread meanwhile never returns.
[[noreturn]] void end_process(int status);

// Sleeps `ms` milliseconds; 0 gives up the rest of the time slice.
void sleep_ms(unsigned ms);

// Asks for 1 ms timer resolution for the life of the process (Windows; a no-op
// where sleeps are precise anyway).
void request_fine_timer_resolution();

}  // namespace tarnek::platform
