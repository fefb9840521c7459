/*
 * Prints through the console's own functions onto the displayed page, then compares the resulting
 * cells, cursor and wrap flag with expected values. One table of scenarios covers where characters
 * land, and separate tests cover the bell, scrolling, colours, clearing, the print region and the
 * pending error. The page and the run control are shared state, so the fixture resets them around
 * each test, and loops over several cases reset them again. A refused call is recognised by error
 * 5 in the run control together with an unchanged page.
 */
#include "console/printing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/run_control.h"
#include "console/text_screen.h"
#include "tests/support/bell_pauses.h"
#include "tests/support/page_text.h"

namespace tarnek {
namespace {

using testing::reset_console;
using testing::to_string;

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override { reset_console(); }
    void TearDown() override { reset_console(); }
    TextScreen& page() { return displayed_page(); }
};

// Cycles through 26 characters from first, so text cut or wrapped at the wrong place shows.
// chars(80) ends in 'b' (79 % 26 = 1) and the 81st character is 'c', which is why the rest of a
// wrapped item is written as "c" or chars(20, 'c').
std::string chars(std::size_t count, char first = 'a') {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(static_cast<char>(first + static_cast<char>(i % 26)));
    }
    return text;
}

void text_line(const std::string& text) {
    print_field(text);
    end_line();
}

struct Scenario {
    const char* name;
    std::function<void()> print;
    std::string screen;  // rows as text, trailing empty rows left out
    int row;
    int col;
    // 1 while column 80 has been filled and the cursor is held there. Column 80 alone does not
    // tell: after 79 characters the cursor is also in column 80, with 0 here.
    int wrap_pending;
};

TEST_F(PrintingTest, PlacesItemsAsTheScenarioShows) {
    // The scenarios capture these strings by reference, so they must outlive the loop that runs
    // the lambdas.
    const std::string a80 = chars(80);
    const std::string a73 = chars(73);
    const std::vector<Scenario> scenarios = {
        {"80-char line then the next line",
         [&] {
             // The 80th character leaves the cursor held on row 1, and end_line turns that hold
             // into a single line end. "next" therefore lands on row 2, with no empty row between,
             // and its own line end gives row 3.
             text_line(a80);
             text_line("next");
         },
         a80 + "\nnext", 3, 1, 0},
        {"80-char item with end_line: one line end",
         [&] {
             print_item(a80, true);
             print_field("x");
         },
         a80 + "\nx", 2, 2, 0},
        {"81 chars without line end", [] { print_item(chars(81), false); }, chars(80) + "\nc", 2, 2,
         0},
        {"item ending in column 80 holds the cursor", [&] { print_item(a80, false); }, a80, 1, 80,
         1},
        {"empty item without line end leaves the hold",
         [&] {
             print_item(a80, false);
             print_item("", false);
             // Two characters would not fit after column 80, yet fit_item leaves a held cursor
             // alone; the next printed character is what moves it.
             fit_item("zz");
         },
         a80, 1, 80, 1},
        {"non-empty item after a hold starts the next row",
         [&] {
             print_item(a80, false);
             print_item("ab", false);
         },
         a80 + "\nab", 2, 3, 0},
        {"73-char line then an empty item",
         [&] {
             print_field(a73);
             print_field("");
             end_line();
         },
         a73, 2, 1, 0},
        {"fit: 10 chars from column 72 go to the next row",
         [] {
             // 71 characters leave the cursor in column 72. Ten more would need columns 72 to 81,
             // one too many, so the whole item moves to row 2.
             print_field(chars(71));
             print_field("0123456789");
         },
         chars(71) + "\n0123456789", 2, 11, 0},
        {"fit: 10 chars from column 71 fill the row",
         [] {
             // One column further left, the ten characters take columns 71 to 80 exactly and end
             // in the hold.
             print_field(chars(70));
             print_field("0123456789");
         },
         chars(70) + "0123456789", 1, 80, 1},
        {"fit at column 1 never moves, long items wrap", [] { print_field(chars(100)); },
         chars(80) + "\n" + chars(20, 'c'), 2, 21, 0},
        {"fit of an empty item never moves",
         [] {
             print_field(chars(79));
             fit_item("");
         },
         chars(79), 1, 80, 0},
        {"tab from column 1", [] { print_item("\tX", false); }, "        X", 1, 10, 0},
        {"tab from column 8", [] { print_item("1234567\tX", false); }, "1234567 X", 1, 10, 0},
        {"tab from column 9", [] { print_item("12345678\tX", false); }, "12345678        X", 1, 18,
         0},
        {"tab from column 73 ends in the hold", [] { print_item(chars(72) + "\t", false); },
         chars(72), 1, 80, 1},
        {"line feed and carriage return end lines", [] { print_item("a\nb\rc", false); }, "a\nb\nc",
         3, 2, 0},
        {"control code inside an end_line item keeps its own line end",
         [] { print_item("a\n", true); }, "a", 3, 1, 0},
        {"left, up, down, right",
         [] {
             // After "ab" two lefts return to column 1, where 'c' replaces 'a'. Two downs put 'd'
             // at row 3, column 2; one up puts 'e' at row 2, column 3; one right skips column 4,
             // so 'f' is in column 5. The literal is split because letters such as 'c' would
             // otherwise be read as further digits of the hex escape.
             print_item(
                 "ab\x1d\x1d"
                 "c\x1f\x1f"
                 "d\x1e"
                 "e\x1c"
                 "f",
                 false);
         },
         "cb\n  e f\n d", 2, 6, 0},
        {"left from column 1 goes to column 80 above", [] { print_item("a\n\x1dz", false); },
         "a" + std::string(78, ' ') + "z", 1, 80, 1},
        {"left at the region's top-left and up at its top do nothing",
         [] { print_item("\x1d\x1ex", false); }, "x", 1, 2, 0},
        {"right past column 80 goes to the next row",
         [] { print_item(chars(79) + "\x1cx", false); }, chars(79) + "\nx", 2, 2, 0},
        {"code 11 goes to the region's top", [] { print_item("ab\ncd\x0bX", false); }, "Xb\ncd", 1,
         2, 0},
        {"code 12 clears", [] { print_item("ab\ncd\x0cX", false); }, "X", 1, 2, 0},
        {"code 7 places nothing",
         [] {
             // Split for the same reason: "\x07b" would be the single character 0x7B.
             print_item(
                 "a\x07"
                 "b",
                 false);
         },
         "ab", 1, 3, 0},
        {"codes 0 and 255 are characters", [] { print_item(std::string("\0\xff", 2), false); },
         std::string("\0\xff", 2), 1, 3, 0},
    };
    for (const Scenario& s : scenarios) {
        // SetUp ran once for the whole table, so each scenario needs its own clean page.
        reset_console();
        s.print();
        EXPECT_EQ(to_string(page()), s.screen) << s.name;
        EXPECT_EQ(page().cursor_row.load(), s.row) << s.name;
        EXPECT_EQ(page().cursor_col.load(), s.col) << s.name;
        EXPECT_EQ(page().wrap_pending, s.wrap_pending) << s.name;
    }
}

// "r" and the line number, appended: GCC 12 at -O3 warns (-Wrestrict) about
// "r" + std::to_string(n), a known false positive.
std::string row_label(int line) {
    std::string label = "r";
    label += std::to_string(line);
    return label;
}

TEST_F(PrintingTest, Code7PausesOnceAndPlacesNothing) {
    const testing::BellPauses pauses;
    print_item("a\ab", false);
    // Comparing the whole list checks the number of pauses as well as the value asked for.
    EXPECT_EQ(pauses.asked(), std::vector<unsigned>{250});
    EXPECT_EQ(to_string(page()), "ab");
    EXPECT_EQ(page().cursor_col.load(), 3);
}

TEST_F(PrintingTest, LineEndFromRow24ScrollsRows1To24Only) {
    // A marker just below rows 1 to 24, which a scroll of the whole page would move.
    set_cell(page(), 25, 1, ScreenCell{'S', 7});
    for (int line = 1; line <= 24; ++line) {
        text_line(row_label(line));
        // Changed before the last line, so both "r24" and the row blanked by the scroll must carry
        // 15.
        if (line == 23) {
            set_colour(15);
        }
    }
    std::string expected;
    for (int line = 2; line <= 24; ++line) {
        expected += row_label(line) + "\n";
    }
    // "r2" to "r24" fill rows 1 to 23; the extra line feed stands for the empty row 24.
    EXPECT_EQ(to_string(page()), expected + "\nS");
    EXPECT_EQ(page().cursor_row.load(), 24);
    EXPECT_EQ(page().cursor_col.load(), 1);
    for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(cell_at(page(), 24, col), (ScreenCell{32, 15})) << "column " << col;
    }
    EXPECT_EQ(cell_at(page(), 23, 1), (ScreenCell{'r', 15}));  // "r24" was printed in 15
    EXPECT_EQ(cell_at(page(), 22, 1), (ScreenCell{'r', 7}));
}

TEST_F(PrintingTest, ColoursGiveTheirAttributes) {
    set_colour(31);
    print_item("b", false);
    set_colour(7);
    print_item("g", false);
    set_colour(15, 9);
    print_item("w", false);
    // 31 is 16 + 15: the 16 becomes the attribute's top bit, giving 128 + 15 = 143.
    EXPECT_EQ(cell_at(page(), 1, 1), (ScreenCell{'b', 143}));
    EXPECT_EQ(cell_at(page(), 1, 2), (ScreenCell{'g', 7}));
    // Background 9 is kept as its low three bits, 1, so the attribute is 1 * 16 + 15 = 0x1F.
    EXPECT_EQ(cell_at(page(), 1, 3), (ScreenCell{'w', 0x1F}));
    EXPECT_EQ(page().background, 1u);
}

TEST_F(PrintingTest, ClearBlanksEveryCellInTheCurrentColours) {
    print_item("text\nmore", false);
    set_colour(15);
    clear_screen();
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(cell_at(page(), row, col), (ScreenCell{32, 15})) << row << "," << col;
        }
    }
    EXPECT_EQ(page().cursor_row.load(), 1);
    EXPECT_EQ(page().cursor_col.load(), 1);
}

TEST_F(PrintingTest, BadColoursRaiseError5AndStoreNothing) {
    struct Case {
        std::uint32_t foreground;
        std::uint32_t background;
        bool with_background;
    };
    // The second case has a valid foreground, so it shows that one bad argument refuses the whole
    // call.
    for (const Case c : {Case{32, 0, false}, Case{7, 16, true}, Case{0xFFFFFFFFu, 0, true}}) {
        // Without this the error left by the previous case would also block set_colour(15).
        reset_console();
        set_colour(15);
        if (c.with_background) {
            set_colour(c.foreground, c.background);
        } else {
            set_colour(c.foreground);
        }
        EXPECT_EQ(run_control().pending_error.load(), 5u) << c.foreground << "/" << c.background;
        EXPECT_EQ(page().foreground, 15u) << c.foreground << "/" << c.background;
        EXPECT_EQ(page().background, 0u) << c.foreground << "/" << c.background;
    }
}

TEST_F(PrintingTest, BadPrintRegionRaisesError5AndChangesNothing) {
    for (const auto& [top, bottom] :
         {std::pair{0, 5}, std::pair{5, 4}, std::pair{1, 26}, std::pair{26, 26}}) {
        reset_console();
        // Puts the cursor in column 3, so a refused region that still moved the cursor would show.
        print_item("ab", false);
        set_print_region(top, bottom);
        EXPECT_EQ(run_control().pending_error.load(), 5u) << top << "-" << bottom;
        EXPECT_EQ(page().region_top, 1) << top << "-" << bottom;
        EXPECT_EQ(page().region_bottom, 24) << top << "-" << bottom;
        EXPECT_EQ(page().cursor_col.load(), 3) << top << "-" << bottom;
    }
}

TEST_F(PrintingTest, RegionOfRow25BlanksOnlyThatRow) {
    for (int line = 1; line <= 30; ++line) {
        text_line("line " + std::to_string(line));
    }
    print_item(chars(80), false);  // ends in the hold, which the region clears
    set_cell(page(), 25, 5, ScreenCell{'?', 15});
    // The '?' makes row 25 part of the text, so the last line feed is the one between rows 24 and
    // 25, and cutting there leaves rows 1 to 24.
    const std::string rows_1_to_24 = to_string(page()).substr(0, to_string(page()).rfind('\n'));
    set_print_region(25, 25);
    EXPECT_EQ(page().wrap_pending, 0);
    end_line();
    EXPECT_EQ(to_string(page()), rows_1_to_24);
    EXPECT_EQ(cell_at(page(), 25, 5), (ScreenCell{32, 7}));
    EXPECT_EQ(page().cursor_row.load(), 25);
    EXPECT_EQ(page().cursor_col.load(), 1);
    print_item("Press any key to continue", false);
    EXPECT_EQ(to_string(page(), 25), "Press any key to continue");
    EXPECT_EQ(page().cursor_col.load(), 26);
}

TEST_F(PrintingTest, NothingChangesWhileAnErrorIsPending) {
    print_item(chars(80), false);  // a held cursor, so end_line would act
    set_colour(31);
    raise_error(5);
    // A copy, taken after the error is raised. The calls below have valid arguments, so only the
    // pending error can hold them back.
    const TextScreen before = page();
    print_item("x", true);
    print_field("y");
    fit_item(chars(90));
    end_line();
    print_blank_line();
    clear_screen();
    set_colour(7);
    set_colour(7, 1);
    set_print_region(25, 25);
    new_line();
    put_cell('z');
    EXPECT_TRUE(testing::same_page(page(), before));
    EXPECT_EQ(run_control().pending_error.load(), 5u);
}

}  // namespace
}  // namespace tarnek
