// The keyboard in a real window: every key of a US keyboard, alone and with
// Shift, Ctrl and Alt, typed through XTEST into the host probe, which logs
// what take_key gives, compared with the keystrokes of keyboard_cases.h.
// Also: Ctrl+Num Lock pauses on every press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/keyboard_cases.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string probe = HOST_PROBE_EXECUTABLE;

// openbox takes these for itself (window switching, its window menu,
// lowering the window), so the program never sees them there.
bool taken_by_openbox(const Case& c) {
    const std::vector<std::vector<std::string>> bindings = {
        {"Alt_L", "Tab"}, {"Alt_L", "Shift_L", "Tab"}, {"Alt_L", "space"}, {"Alt_L", "Escape"}};
    for (const auto& binding : bindings) {
        if (c.chord == binding) return true;
    }
    return false;
}

std::string temporary_log_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("tarnek-keys-" + std::to_string(getpid()) + "-" + name + ".log"))
        .string();
}

std::vector<std::string> read_lines(const std::string& path, const std::string& prefix) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

// Waits until the log holds at least `count` lines starting with `prefix`.
std::vector<std::string> wait_for_lines(const std::string& path, const std::string& prefix,
                                        std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    std::vector<std::string> lines = read_lines(path, prefix);
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        lines = read_lines(path, prefix);
    }
    return lines;
}

// A probe that logs its keys, started in its own window.
struct LoggingProbe {
    WindowHarness& harness;
    std::string log_path;
    std::unique_ptr<ChildProcess> process;
    WindowId window = 0;

    LoggingProbe(WindowHarness& h, const std::string& name)
        : harness(h), log_path(temporary_log_path(name)) {
        std::filesystem::remove(log_path);
        process = harness.launch(probe, {"--key-log=" + log_path});
    }
    ~LoggingProbe() { std::filesystem::remove(log_path); }

    bool start() {
        if (!process->started()) return false;
        const auto found = harness.program_window();
        if (!found) return false;
        window = *found;
        return harness
            .wait_for_screen(
                window,
                [](const ScreenImage& image) { return image.row_text(1) == "TARNEK host probe"; })
            .found;
    }

    // Presses Num Lock (no Ctrl: that pauses) until it is as wanted.
    void set_num_lock(bool on) {
        for (int i = 0; i < 2 && harness.lock_indicator_on("Num Lock") != on; ++i) {
            harness.press_key(window, "Num_Lock");
        }
        ASSERT_EQ(harness.lock_indicator_on("Num Lock"), on);
    }

    bool ends_with_zero() {
        harness.send_close_request(window);
        return process->wait_for_exit(exit_timeout) == std::optional<int>(0);
    }
};

// Types the cases in bursts that the key buffer can hold; after every case a
// marker key (plain F12), so that each case's keystroke, or its lack of one,
// stands between two markers. Compares case by case.
void type_and_compare(LoggingProbe& running, const std::vector<Case>& cases) {
    constexpr std::size_t cases_per_burst = 7;  // at most 14 keystrokes of 15
    const std::string marker = ext(0x86).log_line();
    std::vector<std::string> expected;
    std::size_t logged_before = read_lines(running.log_path, "key ").size();
    for (std::size_t first = 0; first < cases.size(); first += cases_per_burst) {
        std::vector<std::vector<std::string>> chords;
        for (std::size_t i = first; i < std::min(first + cases_per_burst, cases.size()); ++i) {
            chords.push_back(cases[i].chord);
            chords.push_back({"F12"});
            if (cases[i].expected.kind != Expected::Kind::nothing) {
                expected.push_back(cases[i].expected.log_line());
            }
            expected.push_back(marker);
        }
        running.harness.press_chords_in_one_burst(running.window, chords);
        const auto logged =
            wait_for_lines(running.log_path, "key ", logged_before + expected.size());
        if (logged.size() < logged_before + expected.size()) break;  // compared below
    }
    std::vector<std::string> logged = read_lines(running.log_path, "key ");
    logged.erase(logged.begin(), logged.begin() + static_cast<std::ptrdiff_t>(logged_before));

    std::size_t at = 0;
    for (const Case& c : cases) {
        std::vector<std::string> got;
        while (at < logged.size() && logged[at] != marker) got.push_back(logged[at++]);
        if (at < logged.size()) ++at;  // the marker
        std::vector<std::string> want;
        if (c.expected.kind != Expected::Kind::nothing) want.push_back(c.expected.log_line());
        // A case that gives the marker's own text shows as an empty case
        // followed by an extra marker.
        if (c.expected.log_line() == marker && got.empty() && at < logged.size() &&
            logged[at] == marker) {
            got.push_back(logged[at++]);
        }
        EXPECT_EQ(got, want) << c.name;
    }
    EXPECT_EQ(at, logged.size()) << "more keystrokes than cases";
}

void every_key_reaches_take_key(WindowManager manager, const std::string& name) {
    WindowHarness harness(manager);
    ASSERT_TRUE(harness.ok());
    LoggingProbe running(harness, name);
    ASSERT_TRUE(running.start());

    std::vector<Case> cases = main_keyboard_cases();
    if (manager == WindowManager::openbox) std::erase_if(cases, taken_by_openbox);
    std::erase_if(cases,
                  [](const Case& c) { return c.expected.kind == Expected::Kind::not_typed; });
    type_and_compare(running, cases);

    for (const bool num_lock : {true, false}) {
        running.set_num_lock(num_lock);
        std::vector<Case> keypad = keypad_cases(num_lock);
        std::erase_if(keypad,
                      [](const Case& c) { return c.expected.kind == Expected::Kind::not_typed; });
        type_and_compare(running, keypad);
    }
    EXPECT_TRUE(read_lines(running.log_path, "paused").empty()) << "no key paused the program";
    EXPECT_TRUE(running.ends_with_zero());
}

TEST(KeyboardWindow, EveryKeyGivesItsKeystrokeWithoutAWindowManager) {
    every_key_reaches_take_key(WindowManager::none, "plain");
}

TEST(KeyboardWindow, EveryKeyGivesItsKeystrokeUnderOpenbox) {
    every_key_reaches_take_key(WindowManager::openbox, "openbox");
}

// openbox takes the keyboard for Alt+Tab, so the program never sees Alt go
// up; a key typed after the return must not count Alt as still held.
TEST(KeyboardWindow, KeysHeldWhenTheWindowManagerTakesTheKeyboardAreLetGo) {
    WindowHarness harness(WindowManager::openbox);
    ASSERT_TRUE(harness.ok());
    LoggingProbe running(harness, "grab");
    ASSERT_TRUE(running.start());
    ASSERT_TRUE(harness.switch_windows_with_alt_tab(running.window));
    harness.press_key(running.window, "a");
    const auto keys = wait_for_lines(running.log_path, "key ", 1);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys, std::vector<std::string>{"key 97"});
    EXPECT_TRUE(running.ends_with_zero());
}

// Num Lock toggles with every press; when it comes on, the supervisor's lock
// refresh sees the new state. That must not count as a key press that ends
// the pause Ctrl+Num Lock has just begun, whichever key is let go first.
TEST(KeyboardWindow, CtrlNumLockPausesOnEveryPressAndTheNextKeyResumes) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    LoggingProbe running(harness, "pause");
    ASSERT_TRUE(running.start());
    running.set_num_lock(false);
    struct Round {
        std::string name;
        bool turns_on;
        std::vector<std::pair<std::string, bool>> events;
    };
    const Round rounds[] = {
        {"Num Lock coming on, Ctrl let go first",
         true,
         {{"Control_L", true}, {"Num_Lock", true}, {"Control_L", false}, {"Num_Lock", false}}},
        {"Num Lock going off",
         false,
         {{"Control_L", true}, {"Num_Lock", true}, {"Num_Lock", false}, {"Control_L", false}}},
        {"Num Lock coming on, Num Lock let go first",
         true,
         {{"Control_L", true}, {"Num_Lock", true}, {"Num_Lock", false}, {"Control_L", false}}},
    };
    for (const Round& r : rounds) {
        const std::string& round = r.name;
        const std::size_t paused_before = read_lines(running.log_path, "paused").size();
        const std::size_t resumed_before = read_lines(running.log_path, "resumed").size();
        harness.send_key_events(running.window, r.events);
        const auto first = wait_for_lines(running.log_path, "paused", paused_before + 1);
        ASSERT_GT(first.size(), paused_before) << round << ": no pause";
        EXPECT_EQ(harness.lock_indicator_on("Num Lock"), r.turns_on) << round;

        // Eight frames later (several lock refreshes after the window thread
        // took the key's release) the pause still holds.
        const unsigned first_frame =
            static_cast<unsigned>(std::stoul(first[paused_before].substr(7)));
        const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
        bool held_eight_frames = false;
        while (!held_eight_frames && std::chrono::steady_clock::now() < deadline) {
            if (read_lines(running.log_path, "resumed").size() > resumed_before) break;
            const auto paused = read_lines(running.log_path, "paused");
            held_eight_frames = std::stoul(paused.back().substr(7)) >= first_frame + 8;
            if (!held_eight_frames) std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(held_eight_frames) << round << ": the pause ended without a key";

        const std::size_t keys_before = read_lines(running.log_path, "key ").size();
        harness.type_text(running.window, "xy");
        const auto keys = wait_for_lines(running.log_path, "key ", keys_before + 1);
        ASSERT_GT(keys.size(), keys_before) << round;
        EXPECT_EQ(keys[keys_before], "key 121") << round << ": x resumes and is not delivered";
        EXPECT_EQ(read_lines(running.log_path, "resumed").size(), resumed_before + 1) << round;
    }
    EXPECT_TRUE(running.ends_with_zero());
}

}  // namespace
}  // namespace tarnek::testing
