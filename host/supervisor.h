// The supervisor thread: builds display frames from the page, keeps the lock
// keys in step with the system, and ends the process when an end is asked for.
#pragma once

namespace tarnek {

// The thread's body: passes of about 16 ms, a frame every other pass, until
// close_requests or end_requested; then shut_down_process.
[[noreturn]] void run_supervisor();

// Asks the program and timer threads to stop, waits until both have, and ends
// the process with status 0.
[[noreturn]] void shut_down_process();

// Ends the process at once with `status`, after flushing what was printed.
// No exit handlers run: freeglut's would tear the library down under the
// window thread, which then ends the process with status 1 itself.
[[noreturn]] void end_process(int status);

}  // namespace tarnek
