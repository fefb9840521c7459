// TARNEK's message boxes on a real X display: the error dialog belongs to the
// program window (transient for it, kept above it, holding the keyboard) with
// and without a window manager, closing it asks again, a program name that is not UTF-8 reaches the
// caption as valid text, no box outlives a killed TARNEK, and a thread that
// cannot start is reported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string tarnek = TARNEK_EXECUTABLE;

// An impossible first correlation: the error dialog after the last answer.
const std::vector<std::string> answers_into_dialog{"-1", "0.1", "0.2", "60", "60", "1", "1"};

struct Started {
    std::unique_ptr<ChildProcess> process;
    WindowId window = 0;
};

// Starts `command` (TARNEK, or a shell that execs it) and waits for its window
// to show the first prompt: only then does it take keys.
Started start(WindowHarness& harness, const std::string& command,
              const std::vector<std::string>& arguments = {}) {
    Started started;
    started.process = harness.launch(command, arguments);
    const auto window = harness.program_window();
    if (!window) return started;
    const auto screen = harness.wait_for_screen(*window, [](const ScreenImage& image) {
        return image.row_text(24) == "                 for GROUP 1?";
    });
    if (!screen.found) {
        ADD_FAILURE() << "the window shows:\n" << screen.last.text();
        return started;
    }
    started.window = *window;
    return started;
}

std::optional<WindowHarness::TopLevel> type_into_dialog(WindowHarness& harness, WindowId window) {
    for (const std::string& answer : answers_into_dialog) {
        harness.type_text(window, answer);
        harness.press_key(window, "Return");
    }
    return harness.wait_for_message_box();
}

bool shows_closing_message(WindowHarness& harness, WindowId window) {
    const auto screen = harness.wait_for_screen(window, [](const ScreenImage& image) {
        return image.row_text(25) == "Press any key to continue";
    });
    if (!screen.found) ADD_FAILURE() << "the window shows:\n" << screen.last.text();
    return screen.found;
}

// Position of a window in the manager's stacking order, bottom first.
std::ptrdiff_t stacking_position(const std::vector<WindowId>& order, WindowId window) {
    return std::find(order.begin(), order.end(), window) - order.begin();
}

// Waits until `wanted` holds for the focus window.
bool focus_becomes(WindowHarness& harness, WindowId wanted) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (harness.input_focus() == wanted) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(MessageBoxWindow, UnderOpenboxTheDialogIsOwnedModalAndAnsweredByKeys) {
    WindowHarness harness(WindowManager::openbox);
    ASSERT_TRUE(harness.ok());
    for (const std::string key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        Started run = start(harness, tarnek);
        ASSERT_NE(run.window, 0u);
        const auto box = type_into_dialog(harness, run.window);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(harness.transient_for(box->id), run.window);
        EXPECT_TRUE(focus_becomes(harness, box->id)) << "the dialog takes the keyboard";

        // Activating the program window, as a click or the task bar does,
        // leaves the dialog above it.
        harness.activate(run.window);
        std::this_thread::sleep_for(200ms);
        const std::vector<WindowId> order = harness.stacking_order();
        EXPECT_GT(stacking_position(order, box->id), stacking_position(order, run.window));
        EXPECT_LT(stacking_position(order, box->id), static_cast<std::ptrdiff_t>(order.size()));

        harness.press_key_into_focus(key);
        if (key == "Return") {
            ASSERT_TRUE(shows_closing_message(harness, run.window));
            harness.press_key(run.window, "space");
        }
        EXPECT_EQ(run.process->wait_for_exit(exit_timeout), 0);
    }
}

TEST(MessageBoxWindow, WithoutAWindowManagerTheDialogIsOwnedOnTopAndHasTheKeyboard) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    Started run = start(harness, tarnek);
    ASSERT_NE(run.window, 0u);
    const auto box = type_into_dialog(harness, run.window);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(harness.transient_for(box->id), run.window);
    const auto windows = harness.top_level_windows();  // bottom first
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back().id, box->id);
    EXPECT_TRUE(focus_becomes(harness, box->id));
    harness.press_key_into_focus("Escape");
    EXPECT_EQ(run.process->wait_for_exit(exit_timeout), 0);
}

// TARNEK's error dialog is answered by Yes or No only: a close request (the
// window manager's close button, or WM_DELETE_WINDOW sent straight to the box
// where none runs) brings the same dialog back, which Yes and No then answer.
TEST(MessageBoxWindow, ClosedDialogIsAskedAgainAndYesOrNoThenAnswersIt) {
    for (const WindowManager manager : {WindowManager::none, WindowManager::openbox}) {
        WindowHarness harness(manager);
        ASSERT_TRUE(harness.ok());
        for (const std::string key : {"Return", "Escape"}) {
            SCOPED_TRACE(
                std::string(manager == WindowManager::none ? "no window manager" : "openbox") +
                ", " + key);
            Started run = start(harness, tarnek);
            ASSERT_NE(run.window, 0u);
            auto box = type_into_dialog(harness, run.window);
            ASSERT_TRUE(box.has_value());
            const std::string caption = box->title;
            for (int close = 1; close <= 2; ++close) {
                SCOPED_TRACE("close " + std::to_string(close));
                harness.watch_destruction(box->id);
                if (manager == WindowManager::none) {
                    harness.send_close_request(box->id);
                } else {
                    harness.close_through_window_manager(box->id);
                }
                ASSERT_TRUE(harness.destroyed_within(box->id));
                box = harness.wait_for_message_box();
                ASSERT_TRUE(box.has_value()) << "no dialog to answer";
                EXPECT_EQ(box->title, caption);
                EXPECT_EQ(harness.transient_for(box->id), run.window);
                EXPECT_TRUE(run.process->running());
            }
            EXPECT_TRUE(focus_becomes(harness, box->id));
            harness.press_key_into_focus(key);
            if (key == "Return") {
                ASSERT_TRUE(shows_closing_message(harness, run.window));
                harness.press_key(run.window, "space");
            }
            EXPECT_EQ(run.process->wait_for_exit(exit_timeout), 0);
        }
    }
}

TEST(MessageBoxWindow, ProgramNameThatIsNotUtf8IsShownWithReplacementCharacters) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    // "t", the Latin-1 byte of a-umlaut, "rnek": one ill-formed byte.
    const std::string shell_command = "exec -a $'t\\xe4rnek' '" + tarnek + "'";
    for (const std::string key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        Started run = start(harness, "/bin/bash", {"-c", shell_command});
        ASSERT_NE(run.window, 0u);
        const auto box = type_into_dialog(harness, run.window);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, "Unhandled Error #5 - t\xEF\xBF\xBDrnek");
        harness.answer_message_box(box->id, key);
        if (key == "Return") {
            ASSERT_TRUE(shows_closing_message(harness, run.window));
            harness.press_key(run.window, "space");
        }
        EXPECT_EQ(run.process->wait_for_exit(exit_timeout), 0);
    }
}

TEST(MessageBoxWindow, KilledDuringTheDialogLeavesNoWindowBehind) {
    for (const int signal_number : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal_number == SIGKILL ? "SIGKILL" : "SIGTERM");
        WindowHarness harness;
        ASSERT_TRUE(harness.ok());
        Started run = start(harness, tarnek);
        ASSERT_NE(run.window, 0u);
        ASSERT_TRUE(type_into_dialog(harness, run.window).has_value());
        run.process->stop(signal_number);
        const auto deadline = std::chrono::steady_clock::now() + exit_timeout;
        while (!harness.top_level_windows().empty() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        std::string left;
        for (const auto& window : harness.top_level_windows()) left += " '" + window.title + "'";
        EXPECT_TRUE(left.empty()) << "still on the display:" << left;
    }
}

// A user allowed a single process can start none of TARNEK's threads. Root is
// not bound by that limit, so the program runs under an otherwise unused user
// id, from a copy in a folder that user can reach. Without a display no box
// can be shown: the message goes to standard error.
TEST(MessageBoxWindow, ThreadThatCannotStartIsReportedAndEndsWithStatusOne) {
    char folder_name[] = "/tmp/tarnek-thread-failure-XXXXXX";
    ASSERT_NE(mkdtemp(folder_name), nullptr);
    const std::filesystem::path folder = folder_name;
    const std::filesystem::path program = folder / "tarnek";
    const std::filesystem::path log = folder / "stderr";
    std::filesystem::copy_file(tarnek, program);
    std::ofstream(log).close();
    using std::filesystem::perms;
    std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
    std::filesystem::permissions(log, perms::all);  // written by the unprivileged program

    const std::string shell_command = "exec '" + program.string() + "' 2>'" + log.string() + "'";
    const std::vector<std::string> limited_command{"--reuid=64917",  "--regid=64917",
                                                   "--clear-groups", "/usr/bin/prlimit",
                                                   "--nproc=1",      "--",
                                                   "/bin/sh",        "-c",
                                                   shell_command};
    {
        ChildProcess limited("/usr/bin/setpriv", limited_command, {"DISPLAY="});
        ASSERT_TRUE(limited.started());
        EXPECT_EQ(limited.wait_for_exit(exit_timeout), 1);
        std::ifstream written(log);
        const std::string message{std::istreambuf_iterator<char>(written), {}};
        EXPECT_NE(message.find("A thread could not be started"), std::string::npos) << message;
    }
    {
        // With a display the message is a box (SDL, unable to fork, shows it itself).
        WindowHarness harness;
        ASSERT_TRUE(harness.ok());
        auto limited = harness.launch("/usr/bin/setpriv", limited_command);
        const auto box = harness.wait_for_message_box();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, "Critical Error");
        harness.answer_message_box(box->id, "Return");
        EXPECT_EQ(limited->wait_for_exit(exit_timeout), 1);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tarnek::testing
