#include "console/text_screen.h"

#include <gtest/gtest.h>

#include "console/printing.h"
#include "console/run_control.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

using testing::reset_console;
using testing::same_page;
using testing::to_string;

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

    select_for_writing(*copy);
    print_item(" work", false);
    EXPECT_EQ(to_string(*copy, 1), "shown work");
    EXPECT_EQ(to_string(displayed_page(), 1), "shown");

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

    TextScreen odd;
    odd.columns = 40;
    copy_cells(odd, displayed_page());
    EXPECT_EQ(run_control().pending_error.load(), 5u);
}

TEST_F(TextScreenTest, NothingHappensWhileAnErrorIsPending) {
    TextScreen other;
    set_cell(other, 1, 1, ScreenCell{'o', 7});
    raise_error(5);
    EXPECT_FALSE(copy_screen(displayed_page()));
    copy_cells(other, displayed_page());
    select_for_writing(other);
    EXPECT_EQ(cell_at(displayed_page(), 1, 1).code, 32);
    EXPECT_EQ(&page_for_writing(), &displayed_page());
}

}  // namespace
}  // namespace tarnek
