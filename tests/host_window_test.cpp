// The host in a real window, driven through the host probe (a small program
// routine that prints a few lines, one blinking, and echoes keys with the
// cursor shown): what the window shows, how the process ends, blinking, the
// cursor, the fixed window size and Pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/host_probe_run.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string probe = HOST_PROBE_EXECUTABLE;

constexpr CellPosition blinking_text{3, 1};
constexpr int echo_row = 5;

// Lengths of the runs of equal letters in a pattern, without the first and
// last run (they are cut off by the start and end of sampling).
std::vector<std::size_t> inner_runs(const std::string& pattern) {
    std::vector<std::size_t> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] != pattern[start]) {
            runs.push_back(i - start);
            start = i;
        }
    }
    if (runs.size() <= 2) return {};
    return {runs.begin() + 1, runs.end() - 1};
}

TEST(HostWindow, FirstPictureShowsWhatWasPrintedBeforeTheWindowExisted) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    auto process = harness.launch(probe, {});
    ASSERT_TRUE(process->started());
    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(harness.window_size(*window), (WindowHarness::Size{640, 400}));
    // The probe prints its lines at once, before the window is made; the
    // first picture with anything on it already has all of them.
    const auto first = harness.wait_for_screen(
        *window, [](const ScreenImage& image) { return image.text() != std::string(25, '\n'); });
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.last.row_text(1), "TARNEK host probe") << first.last.text();
    EXPECT_EQ(first.last.row_text(2), "Keys are echoed below; Esc ends.");
    EXPECT_EQ(first.last.row_attributes(1)[0], 0x0F);
    EXPECT_EQ(first.last.row_attributes(2)[0], 0x07);
}

// A close request sent the moment the window appears reaches the host while
// it is still setting the window up, before its watch for close requests is
// in place; it must end the process as any other close does. Several starts,
// since the moment varies from one to the next.
TEST(HostWindow, CloseRequestTheMomentTheWindowAppearsExitsWithZero) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        auto process = harness.launch(probe, {});
        const auto window = harness.program_window();
        ASSERT_TRUE(window.has_value());
        harness.send_close_request(*window);
        EXPECT_EQ(process->wait_for_exit(exit_timeout), 0);
    }
}

TEST(HostWindow, CloseButtonAltF4CtrlBreakAndTheProgramsEndExitWithZero) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    struct Case {
        const char* name;
        std::function<void(WindowHarness&, WindowId)> end;
    };
    const Case cases[] = {
        {"close button", [](WindowHarness& h, WindowId w) { h.send_close_request(w); }},
        {"Alt+F4",
         [](WindowHarness& h, WindowId w) {
             h.press_chord(w, {"Alt_L", "F4"});
         }},
        {"Ctrl+Break",
         [](WindowHarness& h, WindowId w) {
             h.press_chord(w, {"Control_L", "Pause"});
         }},
        {"program end (Esc)", [](WindowHarness& h, WindowId w) { h.press_key(w, "Escape"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProbe running(harness, probe);
        ASSERT_TRUE(running.start());
        c.end(harness, running.window);
        EXPECT_EQ(running.process->wait_for_exit(exit_timeout), 0);
    }
}

TEST(HostWindow, WithoutADisplayTheProcessEndsWithStatusOne) {
    ChildProcess process(probe, {}, {"DISPLAY=:64999"});
    EXPECT_EQ(process.wait_for_exit(exit_timeout), 1);
}

TEST(HostWindow, BlinkingTextAlternatesAndTheCursorShowsInTheHiddenHalf) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    RunningProbe running(harness, probe);
    ASSERT_TRUE(running.start());
    harness.type_text(running.window, "12");
    ASSERT_TRUE(harness
                    .wait_for_screen(
                        running.window,
                        [](const ScreenImage& image) { return image.row_text(echo_row) == "12"; })
                    .found);

    // Frames come about every 32 ms and blinking text changes every 8 frames,
    // so a visible or hidden run lasts about 256 ms, some 6 samples 40 ms
    // apart. The bounds leave room for slow frames under sanitizers while
    // still catching text that never blinks or changes with every frame.
    const std::vector<ScreenImage> samples = harness.sample(running.window, 75, 40ms);
    const std::string pattern = blink_pattern(samples, blinking_text);
    const std::vector<std::size_t> runs = inner_runs(pattern);
    ASSERT_GE(runs.size(), 2u) << pattern;
    for (std::size_t run : runs) {
        EXPECT_GE(run, 3u) << pattern;
        EXPECT_LE(run, 25u) << pattern;
    }
    EXPECT_EQ(blink_pattern(samples, {1, 1}), std::string(samples.size(), 'V'))
        << "row 1 is steady";

    // The cursor waits after the typed text, drawn exactly when blinking text
    // is hidden.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto cursor = samples[i].cursor();
        if (pattern[i] == 'H') {
            EXPECT_EQ(cursor, (CellPosition{echo_row, 3})) << "sample " << i << " of " << pattern;
        } else {
            EXPECT_EQ(cursor, std::nullopt) << "sample " << i << " of " << pattern;
        }
    }
}

TEST(HostWindow, WindowReturnsTo640By400AfterAResize) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    RunningProbe running(harness, probe);
    ASSERT_TRUE(running.start());
    harness.resize(running.window, 320, 200);
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    while (harness.window_size(running.window) != WindowHarness::Size{640, 400} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(harness.window_size(running.window), (WindowHarness::Size{640, 400}));
    EXPECT_TRUE(harness.wait_for_screen(running.window, shows_probe_opening).found);
}

TEST(HostWindow, PauseFreezesThePictureAndTheNextKeyResumesUndelivered) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    RunningProbe running(harness, probe);
    ASSERT_TRUE(running.start());
    harness.press_key(running.window, "Pause");
    std::this_thread::sleep_for(100ms);
    const std::string frozen =
        blink_pattern(harness.sample(running.window, 25, 40ms), blinking_text);
    EXPECT_TRUE(frozen == std::string(frozen.size(), 'V') ||
                frozen == std::string(frozen.size(), 'H'))
        << "blinking goes on while paused: " << frozen;

    harness.type_text(running.window, "xy");
    const auto echoed = harness.wait_for_screen(
        running.window, [](const ScreenImage& image) { return image.row_text(echo_row) == "y"; });
    EXPECT_TRUE(echoed.found) << "x resumes and is not delivered:\n" << echoed.last.text();
    const std::string resumed =
        blink_pattern(harness.sample(running.window, 25, 40ms), blinking_text);
    EXPECT_NE(resumed.find('V'), std::string::npos) << resumed;
    EXPECT_NE(resumed.find('H'), std::string::npos) << resumed;
}

}  // namespace
}  // namespace tarnek::testing
