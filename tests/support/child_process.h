// A program started by a test, with its own environment additions, that can be
// waited for with a time limit. A child still running when this goes is
// killed, so a failing test leaves nothing behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnek::testing {

class ChildProcess {
public:
    // `environment` entries ("NAME=value") replace or add to the test's own.
    // A quiet child writes its output to /dev/null.
    ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {}, bool quiet = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running();

    // The exit status, or nothing when the process did not end in time (it is
    // then killed) or ended by a signal.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

    // Sends a signal and waits briefly for the end.
    void stop(int signal_number);

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    bool exited_ = false;
    int wait_status_ = 0;
};

}  // namespace tarnek::testing
