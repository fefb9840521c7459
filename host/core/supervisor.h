// The supervisor thread: every other pass does the host's frame work, the
// passes between keep the host's key state in step with the system, and it
// ends the process when an end is asked for.
#pragma once

namespace tarnek {

// What a host does in the supervisor's passes; either may be null.
struct SupervisorPasses {
    void (*frame)() = nullptr;  // window: build a frame and count it
    void (*keys)() = nullptr;   // window: refresh the lock keys
};

// The thread's body: passes of about 16 ms, the frame pass first, until
// close_requests or end_requested; then shut_down_process.
[[noreturn]] void run_supervisor(SupervisorPasses passes);

// Asks the program and timer threads to stop, waits until both have, and ends
// the process with status 0.
[[noreturn]] void shut_down_process();

}  // namespace tarnek
