// The display taken away from a running TARNEK: the X server killed while it
// waits at a prompt, shows the error dialog or waits for the final key, and
// its window destroyed by another client. Each time the process ends once,
// with status 1, within the harness's generous exit limit. A write to the lost
// server cannot end it by SIGPIPE instead: the process ignores that signal.
#include <gtest/gtest.h>

#include <csignal>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string tarnek = TARNEK_EXECUTABLE;

// In a sanitizer build a report ends the program with status 1 as well; a
// status of its own tells the two apart. Plain builds ignore the variables.
std::vector<std::string> sanitizer_report_status() {
    std::vector<std::string> environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* const current = std::getenv(name);
        std::string options = current != nullptr ? std::string(current) + ":" : std::string();
        environment.push_back(std::string(name) + "=" + options + "exitcode=86");
    }
    return environment;
}

enum class Moment { prompt, error_dialog, final_wait };

// Starts TARNEK and brings it to `moment`; false when it did not get there.
bool bring_to(WindowHarness& harness, std::unique_ptr<ChildProcess>& process, Moment moment) {
    process = harness.launch(tarnek, {}, sanitizer_report_status());
    const auto window = harness.program_window();
    if (!window) return false;
    const auto at_row = [&](int row, const std::string& text) {
        const auto screen = harness.wait_for_screen(
            *window, [&](const ScreenImage& image) { return image.row_text(row) == text; });
        if (!screen.found) ADD_FAILURE() << "the window shows:\n" << screen.last.text();
        return screen.found;
    };
    if (!at_row(24, "                 for GROUP 1?")) return false;
    if (moment == Moment::prompt) return true;
    const std::string first = moment == Moment::error_dialog ? "-1" : "0.3";
    for (const std::string& answer :
         {first, std::string("0.1"), std::string("0.2"), std::string("60"), std::string("60"),
          std::string("1"), std::string("1")}) {
        harness.type_text(*window, answer);
        harness.press_key(*window, "Return");
    }
    if (moment == Moment::error_dialog) return harness.wait_for_message_box().has_value();
    return at_row(25, "Press any key to continue");
}

TEST(DisplayLossWindow, KilledServerEndsTheProcessWithStatusOne) {
    struct Case {
        const char* name;
        Moment moment;
    };
    const Case cases[] = {
        {"prompt", Moment::prompt},
        {"error dialog", Moment::error_dialog},
        {"final wait", Moment::final_wait},
    };
    constexpr int runs_each = 3;  // tools/stress_display_loss.sh repeats them many times
    for (const Case& c : cases) {
        for (int run = 1; run <= runs_each; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            WindowHarness harness;
            ASSERT_TRUE(harness.ok());
            std::unique_ptr<ChildProcess> process;
            ASSERT_TRUE(bring_to(harness, process, c.moment));
            harness.kill_display();
            EXPECT_EQ(process->wait_for_exit(exit_timeout), 1);
        }
    }
}

TEST(DisplayLossWindow, WindowDestroyedByAnotherClientEndsTheProcessWithStatusOne) {
    for (const WindowManager manager : {WindowManager::none, WindowManager::openbox}) {
        SCOPED_TRACE(manager == WindowManager::none ? "no window manager" : "openbox");
        WindowHarness harness(manager);
        ASSERT_TRUE(harness.ok());
        std::unique_ptr<ChildProcess> process;
        ASSERT_TRUE(bring_to(harness, process, Moment::prompt));
        harness.destroy_window(*harness.program_window());
        EXPECT_EQ(process->wait_for_exit(exit_timeout), 1);
    }
}

// Whether the process ignores SIGPIPE, from the mask of ignored signals that
// the kernel shows (bit n-1 for signal n). The harness starts it with SIGPIPE
// at its default.
bool ignores_broken_pipe(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return ((mask >> (SIGPIPE - 1)) & 1u) != 0;
        }
    }
    ADD_FAILURE() << "no SigIgn line for process " << pid;
    return false;
}

TEST(DisplayLossWindow, BrokenPipeIsIgnoredSoALostServerEndsWithStatusOneNot141) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    std::unique_ptr<ChildProcess> process;
    ASSERT_TRUE(bring_to(harness, process, Moment::prompt));
    EXPECT_TRUE(ignores_broken_pipe(process->pid()));
    harness.kill_display();
    EXPECT_EQ(process->wait_for_exit(exit_timeout), 1);
}

}  // namespace
}  // namespace tarnek::testing
