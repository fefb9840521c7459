// Checks an installed TARNEK that somebody else started: on the display named
// by TARNEK_CHECK_DISPLAY, its window shows the first screen, a typed worked
// example gives the expected page, and a key ends it. The packaging test runs
// this against the program installed from the .deb into a fresh root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/dialogue_pages.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

bool shows(const ScreenImage& image, const std::array<std::string_view, 25>& rows) {
    for (int row = 1; row <= 25; ++row) {
        if (image.row_text(row) != rows[static_cast<std::size_t>(row - 1)]) return false;
    }
    return true;
}

TEST(InstalledTarnek, ShowsTheFirstScreenAndRunsTheWorkedExample) {
    const char* display = std::getenv("TARNEK_CHECK_DISPLAY");
    ASSERT_NE(display, nullptr) << "TARNEK_CHECK_DISPLAY names the display TARNEK runs on";
    WindowHarness harness(ExistingDisplay{display});
    ASSERT_TRUE(harness.ok());
    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value()) << "no window titled Untitled on " << display;

    auto screen = harness.wait_for_screen(
        *window, [](const ScreenImage& image) { return shows(image, first_screen_rows); });
    ASSERT_TRUE(screen.found) << screen.last.text();

    for (const char* answer : {"0.3", "0.1", "0.2", "60", "60", "1", "1"}) {
        harness.type_text(*window, answer);
        harness.press_key(*window, "Return");
    }
    // The result lines blink: the page matches whole while they are shown.
    screen = harness.wait_for_screen(
        *window, [](const ScreenImage& image) { return shows(image, worked_example_final_rows); });
    ASSERT_TRUE(screen.found) << screen.last.text();
    harness.press_key(*window, "space");
}

}  // namespace
}  // namespace tarnek::testing
