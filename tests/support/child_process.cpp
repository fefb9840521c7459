// Starting and reaping test programs with POSIX spawn.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

// POSIX leaves it to the program to declare this null-terminated array of NAME=value strings.
extern char** environ;

namespace tarnek::testing {

namespace {

// Drops each inherited entry whose name an addition also sets, then appends the additions, so the
// child sees no stale value: A=1 and B=2 with the addition A=3 give B=2, A=3.
std::vector<std::string> merged_environment(const std::vector<std::string>& additions) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string current = *entry;
        const std::string name = current.substr(0, current.find('='));
        bool replaced = false;
        for (const std::string& addition : additions) {
            replaced = replaced || addition.substr(0, addition.find('=')) == name;
        }
        if (!replaced) merged.push_back(current);
    }
    merged.insert(merged.end(), additions.begin(), additions.end());
    return merged;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them and stay
// unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// Runs the program at exactly this path, without a PATH search, and passes the path as argv[0]. A
// failed spawn throws nothing and leaves pid_ unset.
ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, bool quiet) {
    std::vector<std::string> argv_strings{path};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_strings = merged_environment(environment);
    std::vector<char*> argv = pointers_to(argv_strings);
    std::vector<char*> envp = pointers_to(env_strings);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        // Output goes to /dev/null before descriptor 2 is copied from it; the other way round,
        // errors would still reach the runner's output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // The child starts with SIGPIPE at its default, whatever the test runner
    // ignores: an ignored signal would stay ignored across exec and hide
    // whether the program ignores it itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set above has no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (running()) stop(SIGKILL);
}

// Tells whether the child has ended, collecting its status at most once, since a second waitpid
// could not get it again. Without blocking, waitpid gives 0 for a live child and nothing changes.
bool ChildProcess::reap(bool block) {
    if (!started() || exited_) return exited_;
    int status = 0;
    const pid_t result = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (result == pid_) {
        exited_ = true;
        wait_status_ = status;
    }
    return exited_;
}

bool ChildProcess::running() { return started() && !reap(false); }

// Gives the code only of a child that exited by itself: exit(3) gives 3, while a timeout, a death
// by signal or a failed start gives nullopt. It polls because waitpid takes no timeout.
std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running()) {
        stop(SIGKILL);
        return std::nullopt;
    }
    if (!started() || !WIFEXITED(wait_status_)) return std::nullopt;
    return WEXITSTATUS(wait_status_);
}

void ChildProcess::stop(int signal_number) {
    if (!running()) return;
    // The child is not yet reaped, so its pid cannot have passed to another process.
    kill(pid_, signal_number);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running()) {
        kill(pid_, SIGKILL);
        // Blocking is fine here because SIGKILL can be neither caught nor ignored.
        reap(true);
    }
}

}  // namespace tarnek::testing
