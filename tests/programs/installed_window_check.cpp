// Checks an installed TARNEK that somebody else started, on the display named
// by TARNEK_CHECK_DISPLAY: its window shows the first screen, a typed worked
// example gives the expected page and a key ends it; or, in a second run, an
// impossible correlation brings up the error dialog (the message-box library
// is loaded only then) and No ends it. The packaging test runs these against
// the program installed from the .deb into a fresh root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

const char* check_display() {
    const char* display = std::getenv("TARNEK_CHECK_DISPLAY");
    return display != nullptr ? display : "";
}

// Waits for the first screen and types the seven answers.
void answer_first_screen(WindowHarness& harness, WindowId window,
                         const std::vector<std::string>& answers) {
    const auto screen = harness.wait_for_screen(
        window, [](const ScreenImage& image) { return shows(image, first_screen_rows); });
    ASSERT_TRUE(screen.found) << screen.last.text();
    for (const std::string& answer : answers) {
        harness.type_text(window, answer);
        harness.press_key(window, "Return");
    }
}

TEST(InstalledTarnek, ShowsTheFirstScreenAndRunsTheWorkedExample) {
    WindowHarness harness(ExistingDisplay{check_display()});
    ASSERT_TRUE(harness.ok());
    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value()) << "no window titled Untitled on " << check_display();
    answer_first_screen(harness, *window, {"0.3", "0.1", "0.2", "60", "60", "1", "1"});
    ASSERT_FALSE(HasFatalFailure());
    // The result lines blink: the page matches whole while they are shown.
    const auto screen = harness.wait_for_screen(
        *window, [](const ScreenImage& image) { return shows(image, worked_example_final_rows); });
    ASSERT_TRUE(screen.found) << screen.last.text();
    harness.press_key(*window, "space");
}

TEST(InstalledTarnek, ShowsTheErrorDialogAndEndsOnNo) {
    WindowHarness harness(ExistingDisplay{check_display()});
    ASSERT_TRUE(harness.ok());
    const auto window = harness.program_window();
    ASSERT_TRUE(window.has_value()) << "no window titled Untitled on " << check_display();
    answer_first_screen(harness, *window, {"2", "0.1", "0.2", "60", "60", "1", "1"});
    ASSERT_FALSE(HasFatalFailure());
    const auto box = harness.wait_for_message_box();
    ASSERT_TRUE(box.has_value()) << "no error dialog";
    EXPECT_EQ(box->title.rfind("Unhandled Error #5 - ", 0), 0u) << box->title;
    harness.answer_message_box(box->id, "Escape");
}

}  // namespace
}  // namespace tarnek::testing
