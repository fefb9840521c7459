#include "console/program_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/key_buffer.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "tests/support/thread_waits.h"

namespace tarnek {
namespace {

using tarnek::testing::program_thread_parked;
using tarnek::testing::run_detached;
using tarnek::testing::wait_until;

bool key_buffer_empty() { return waiting_keys() == 0; }

class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_control();
        reset_key_buffer();
        displayed_page() = TextScreen{};
        select_for_writing(displayed_page());
    }
};

// Every row holds its own letters in its own attribute, so a moved or
// repainted row shows.
void fill_page(TextScreen& page) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_columns; ++col) {
            set_cell(
                page, row, col,
                ScreenCell{static_cast<std::uint8_t>('A' + row), static_cast<std::uint8_t>(row)});
        }
    }
    page.cursor_row = 24;
    page.cursor_col = 80;
    page.wrap_pending = 1;
}

TEST_F(ProgramEndTest, ShowsTheClosingMessageOnRow25AndEndsOnAFreshKey) {
    TextScreen& page = displayed_page();
    fill_page(page);
    const TextScreen before = page;
    ASSERT_TRUE(push_key({'x', 0x2D}));  // typed while the results were printed
    ASSERT_TRUE(push_key({0, 0x4B}));

    run_detached([] { end_program(); });

    ASSERT_TRUE(wait_until(key_buffer_empty));
    // Long enough for the drain to finish and the final wait to take a key,
    // had one been left over.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(run_control().end_requested, 0u) << "an old key ended the program";
    EXPECT_FALSE(program_thread_parked());

    const std::string message = "Press any key to continue";
    for (int col = 1; col <= screen_columns; ++col) {
        const char expected = col <= 25 ? message[static_cast<std::size_t>(col - 1)] : ' ';
        EXPECT_EQ(cell_at(page, 25, col), (ScreenCell{static_cast<std::uint8_t>(expected), 7}))
            << "row 25, column " << col;
    }
    for (int row = 1; row <= 24; ++row) {
        for (int col = 1; col <= screen_columns; ++col) {
            ASSERT_EQ(cell_at(page, row, col), cell_at(before, row, col))
                << "row " << row << ", column " << col;
        }
    }
    EXPECT_EQ(page.cursor_row, 25);
    EXPECT_EQ(page.cursor_col, 26);

    ASSERT_TRUE(push_key({0, 0x3B}));  // an extended key counts like any other
    ASSERT_TRUE(wait_until(program_thread_parked));
    EXPECT_EQ(run_control().end_requested, 1u);
}

TEST_F(ProgramEndTest, AStopDuringTheFinalWaitParksWithoutAKey) {
    run_detached([] { end_program(); });
    run_control().exit_requested = 1;

    ASSERT_TRUE(wait_until(program_thread_parked));
    EXPECT_EQ(run_control().end_requested, 0u);
}

}  // namespace
}  // namespace tarnek
