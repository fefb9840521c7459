/*
 * Exercises the 80 by 25 text page: its starting state, whole-page copies, which page printing
 * reaches, and the per-row counts that tell when cells were stored. The fixture's tests go through
 * state the whole process shares, namely the displayed page, the page selected for writing and the
 * pending error. The TextScreenRows tests build pages of their own and call the page's methods
 * directly, so they need no reset.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "console/printing.h"
#include "console/run_control.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

using testing::reset_console;
using testing::same_page;
using testing::to_string;

// Resetting at both ends matters because a pending error turns copying and selecting into no-ops,
// so one left behind would spoil whichever test runs next.
class TextScreenTest : public ::testing::Test {
protected:
    void SetUp() override { reset_console(); }
    void TearDown() override { reset_console(); }
};

TEST_F(TextScreenTest, StartsAsTheInitialPage) {
    const TextScreen& page = displayed_page();
    EXPECT_EQ(page.foreground, 7u);
    EXPECT_EQ(page.region_bottom, 24);
    EXPECT_EQ(page.cursor_start_line.load(), 4);
    EXPECT_EQ(cell_at(page, 25, 80), (ScreenCell{32, 7}));
    EXPECT_EQ(&page_for_writing(), &page);
}

TEST_F(TextScreenTest, CopyIsWholeAndPrintingGoesToTheSelectedPage) {
    print_item("shown", false);
    ScreenCopy copy = copy_screen(displayed_page());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(same_page(*copy, displayed_page()));

    // The copy brought its cursor along: "shown" left it at column 6, so " work" fills columns 6
    // to 10 of the copy while the displayed page stays as it was.
    select_for_writing(*copy);
    print_item(" work", false);
    EXPECT_EQ(to_string(*copy, 1), "shown work");
    EXPECT_EQ(to_string(displayed_page(), 1), "shown");

    // Makes the two cursors differ plainly, so a cursor copied along with the cells would show up
    // as 40 below.
    copy->cursor_col = 40;
    copy_cells(*copy, displayed_page());
    EXPECT_EQ(to_string(displayed_page(), 1), "shown work");
    EXPECT_EQ(displayed_page().cursor_col.load(), 6);  // only cells are copied

    copy.reset();  // still selected: writing goes back to the displayed page
    EXPECT_EQ(&page_for_writing(), &displayed_page());
}

TEST_F(TextScreenTest, CopyCellsOntoItselfDoesNothingAndSizesMustAgree) {
    copy_cells(displayed_page(), displayed_page());
    EXPECT_EQ(run_control().pending_error.load(), 0u);

    // 40 columns against the displayed page's 80: the copy is refused with error 5.
    TextScreen odd;
    odd.columns = 40;
    copy_cells(odd, displayed_page());
    EXPECT_EQ(run_control().pending_error.load(), 5u);
}

TEST_F(TextScreenTest, NothingHappensWhileAnErrorIsPending) {
    TextScreen other;
    // The marker is stored before the error is raised; had the copy gone through, row 1, column 1
    // would hold 'o' and not a blank (32).
    set_cell(other, 1, 1, ScreenCell{'o', 7});
    raise_error(5);
    EXPECT_FALSE(copy_screen(displayed_page()));
    copy_cells(other, displayed_page());
    select_for_writing(other);
    EXPECT_EQ(cell_at(displayed_page(), 1, 1).code, 32);
    EXPECT_EQ(&page_for_writing(), &displayed_page());
}

// Only the page stores cells and advances counts: outside it they are read.
static_assert(!std::is_assignable_v<SharedCell&, ScreenCell>);
// Copying a cell or a count from outside would change a row without its count advancing, or set
// the count back.
static_assert(!std::is_copy_assignable_v<SharedCell>);
static_assert(!std::is_copy_assignable_v<RowChangeCount>);

// Every write path moves the count of exactly the rows whose cells it stored.
TEST(TextScreenRows, EveryWritePathCountsTheRowsItStored) {
    struct Case {
        const char* name;
        std::function<void(TextScreen&)> write;
        std::vector<int> rows;  // 1-based, the rows whose count moves
    };
    std::vector<int> every_row;
    for (int row = 1; row <= screen_rows; ++row) every_row.push_back(row);
    // clang-format off
    const std::vector<Case> cases = {
        {"set_cell",        [](TextScreen& p) { p.set_cell(7, 80, {'x', 7}); },   {7}},
        {"store_run",       [](TextScreen& p) { p.store_run(3, 5, "abc", 7); },   {3}},
        {"fill_row",        [](TextScreen& p) { p.fill_row(25, {' ', 15}); },     {25}},
        {"move_rows_up",    [](TextScreen& p) { p.move_rows_up(2, 5); },          {2, 3, 4}},
        {"copy_cells_from", [](TextScreen& p) { p.copy_cells_from(TextScreen{}); }, every_row},
        {"assignment",      [](TextScreen& p) { p = TextScreen{}; },              every_row},
    };
    // clang-format on
    for (const Case& c : cases) {
        TextScreen page;
        std::vector<std::uint32_t> before;
        // A fresh page assigned over this one has these same counts, so the "assignment" case
        // passes only if the counts advance instead of being copied with the cells.
        for (const RowChangeCount& count : page.row_changes) before.push_back(count.read());
        c.write(page);
        std::vector<int> moved;
        for (int row = 1; row <= screen_rows; ++row) {
            const auto i = static_cast<std::size_t>(row - 1);
            // Only a difference is checked, so a path may advance a count by more than one.
            if (page.row_changes[i].read() != before[i]) moved.push_back(row);
        }
        EXPECT_EQ(moved, c.rows) << c.name;
    }
}

// The last row of the block is a source only: "two" and "three" move up one, and row 3 is not
// cleared, so "three" stands twice.
TEST(TextScreenRows, MoveRowsUpMovesOneBlockAndKeepsTheBottomRow) {
    TextScreen page;
    page.store_run(1, 1, "one", 7);
    page.store_run(2, 1, "two", 7);
    page.store_run(3, 1, "three", 7);
    page.move_rows_up(1, 3);
    EXPECT_EQ(to_string(page), "two\nthree\nthree");
}

}  // namespace
}  // namespace tarnek
