// tarnek-term in full-screen mode, run in a tmux pane: the page cell for cell
// with its colours and blink as the dialogue's texts and worked example give
// it, typing, the error dialog, the ends of the program, a terminal too small
// for the page, and the terminal's modes after every end.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "tests/support/dialogue_pages.h"
#include "tests/support/tmux_dialogue.h"
#include "tests/support/tmux_pane.h"

namespace tarnek {
namespace {

using testing::answer;
using testing::PaneCell;
using testing::PaneRows;
using testing::TmuxPane;

// VGA colour numbers as a 16-colour terminal numbers them (ANSI order: red is
// 1 there, blue 4), independent of the program's own table.
int ansi_colour(int vga) {
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[vga & 7] + (vga & 8);
}

std::vector<PaneCell> trimmed(std::vector<PaneCell> row) {
    while (!row.empty() && row.back().glyph == " ") row.pop_back();
    return row;
}

// A row of text in one attribute byte (bits 0-3 foreground, 4-6 background,
// 7 blink), trailing spaces dropped.
std::vector<PaneCell> expected_row(std::string_view text, int attribute) {
    std::vector<PaneCell> row;
    for (const char c : text) {
        row.push_back({std::string(1, c), ansi_colour(attribute & 15),
                       ansi_colour((attribute >> 4) & 7), (attribute & 0x80) != 0});
    }
    return trimmed(row);
}

std::string describe(const std::vector<PaneCell>& row) {
    std::string text;
    for (const PaneCell& cell : row) {
        text += cell.glyph + "(" + std::to_string(cell.foreground) + "/" +
                std::to_string(cell.background) + (cell.blink ? "b" : "") + ")";
    }
    return text;
}

// Compares the 25 rows; the message names each row that differs.
std::string page_differences(const PaneRows& shown,
                             const std::vector<std::vector<PaneCell>>& expected) {
    std::string differences;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        const std::vector<PaneCell> row =
            r < shown.size() ? trimmed(shown[r]) : std::vector<PaneCell>{};
        if (row != expected[r]) {
            differences += "row " + std::to_string(r + 1) + ": shown  " + describe(row) +
                           "\n        expected " + describe(expected[r]) + "\n";
        }
    }
    return differences;
}

// The first screen: everything bright white (15) on black.
std::vector<std::vector<PaneCell>> first_screen() {
    std::vector<std::vector<PaneCell>> rows;
    for (std::string_view text : testing::first_screen_rows) rows.push_back(expected_row(text, 15));
    return rows;
}

// The page at the end of a run: the result lines (rows 22 and 23) blink in
// bright white (143), the closing message is grey (7), the rest bright white.
std::vector<std::vector<PaneCell>> final_page(const std::vector<std::string>& rows) {
    std::vector<std::vector<PaneCell>> page;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int attribute = r == 21 || r == 22 ? 143 : r == 24 ? 7 : 15;
        page.push_back(expected_row(rows[r], attribute));
    }
    return page;
}

const std::string first_prompt = "                 for GROUP 1? ";
const std::string closing = "Press any key to continue";

// The end as it should be: the status, the terminal's modes as they were, and
// the main screen back (no trace of the page).
void expect_clean_end(TmuxPane& pane, int status) {
    EXPECT_EQ(pane.wait_for_status(), status);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
    EXPECT_FALSE(pane.modes_before().empty());
    EXPECT_EQ(pane.capture().find("TARNEK"), std::string::npos) << pane.capture();
}

// An end after the result: as clean, and the main screen holds the final
// page's text above its closing message (rows 1-24, empty rows at the foot
// dropped), as a pager leaves its last page.
void expect_end_leaving_page(TmuxPane& pane, int status, std::vector<std::string> rows) {
    EXPECT_EQ(pane.wait_for_status(), status);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
    rows.resize(24);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    EXPECT_EQ(testing::pane_text(pane), rows);
}

TEST(TerminalScreen, TheFirstScreenCellForCellWithTheCursorAtTheFirstPrompt) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    EXPECT_EQ(page_differences(pane.rows(), first_screen()), "");
    // Input shows the cursor once it waits, just after the prompt was drawn.
    EXPECT_TRUE(pane.wait_until([&] { return pane.cursor().visible; }));
    const TmuxPane::Cursor cursor = pane.cursor();
    EXPECT_EQ(cursor.row, 24);
    EXPECT_EQ(cursor.col, 31);
}

TEST(TerminalScreen, TheWorkedExampleEndsOnItsFinalPageAndAKey) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    answer(pane, {"0.3", "0.1", "0.2", "60", "60", "1", "1"});
    ASSERT_TRUE(pane.wait_for(closing));
    const std::vector<std::string> rows(testing::worked_example_final_rows.begin(),
                                        testing::worked_example_final_rows.end());
    EXPECT_EQ(page_differences(pane.rows(), final_page(rows)), "");
    EXPECT_FALSE(pane.cursor().visible);
    pane.type("x");
    expect_end_leaving_page(pane, 0, rows);
}

TEST(TerminalScreen, WithoutABlinkOfItsOwnBlinkingTextComesAndGoesWithTheBlinkPhase) {
    // xterm-r6 has no blink (and no colour); the window's phases decide.
    TmuxPane pane(TARNEK_TERM_EXECUTABLE, "", "xterm-r6");
    answer(pane, {"0.3", "0.1", "0.2", "60", "60", "1", "1"});
    ASSERT_TRUE(pane.wait_for(closing));
    const std::string power = "*** Estimated Power = .1809371 ***";
    EXPECT_TRUE(pane.wait_for_gone(power));
    EXPECT_TRUE(pane.wait_for(power));
    EXPECT_TRUE(pane.wait_for_gone(power));
    EXPECT_NE(pane.capture().find("Press any key to continue"), std::string::npos);
    const PaneRows rows = pane.rows();
    ASSERT_GE(rows.size(), 22u);
    for (const PaneCell& cell : rows[21]) EXPECT_FALSE(cell.blink);
    pane.type("x");
    EXPECT_EQ(pane.wait_for_status(), 0);
}

TEST(TerminalScreen, ATerminalWithDirectColourGetsThePalettesOwnRgb) {
    if (std::system("infocmp xterm-direct >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no terminfo entry xterm-direct (Debian ncurses-term)";
    }
    TmuxPane pane(TARNEK_TERM_EXECUTABLE, "", "xterm-direct");
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    const PaneRows rows = pane.rows();
    ASSERT_GE(rows.size(), 24u);
    constexpr int bright_white = 0x1000000 | 0xFFFFFF;  // VGA colour 15
    for (const std::size_t r : {std::size_t{2}, std::size_t{23}}) {
        for (const PaneCell& cell : trimmed(rows[r])) {
            if (cell.glyph == " ") continue;  // a space shows no foreground
            EXPECT_EQ(cell.foreground, bright_white) << "row " << r + 1 << " " << cell.glyph;
            EXPECT_TRUE(cell.background == 0 || cell.background == 0x1000000) << "row " << r + 1;
        }
    }
}

TEST(TerminalScreen, AKeyTypedRedrawsOnlyTheCellItChanged) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    ASSERT_TRUE(pane.wait_until([&] { return pane.cursor().visible; }));
    pane.start_recording();
    pane.type("7");
    ASSERT_TRUE(pane.wait_for(first_prompt + "7"));
    ASSERT_TRUE(pane.wait_until([&] { return pane.recorded().find('7') != std::string::npos; }));
    // The whole page is some 2,000 characters; one cell with its colour and
    // the cursor moves are a few dozen bytes.
    EXPECT_LT(pane.recorded().size(), 100u) << pane.recorded();
}

TEST(TerminalScreen, TypingShowsOnlyAcceptedKeysAndBackspaceTakesOneBack) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    pane.type("0x.3, ");
    pane.send_keys("F1 Left Tab Escape");
    ASSERT_TRUE(pane.wait_for(first_prompt + "0.3"));
    pane.send_keys("BSpace");
    ASSERT_TRUE(pane.wait_for_gone(first_prompt + "0.3"));
    pane.type("5");
    pane.send_keys("Enter");
    ASSERT_TRUE(pane.wait_for("for GROUP 2?"));
    const PaneRows rows = pane.rows();
    ASSERT_GE(rows.size(), 24u);
    EXPECT_EQ(testing::row_text(trimmed(rows[21])), first_prompt + "0.5");
    EXPECT_TRUE(pane.wait_until([&] {
        const TmuxPane::Cursor cursor = pane.cursor();
        return cursor.visible && cursor.row == 24 && cursor.col == 31;
    }));
}

const std::vector<std::string> bad_answers = {"-1", "0.1", "0.2", "60", "60", "1", "1"};

TEST(TerminalScreen, TheErrorDialogAnsweredYesLeavesThePageAsItWasAndGoesOn) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    answer(pane, bad_answers);
    ASSERT_TRUE(pane.wait_for("Unhandled Error #5 - tarnek-term"));
    const std::string shown = pane.capture();
    for (const char* text :
         {"Line: 47 (in main module)", "Illegal function call", "Continue?", "[ Yes ]", "[ No ]"}) {
        EXPECT_NE(shown.find(text), std::string::npos) << text;
    }
    pane.send_keys("Right Left");  // the arrows move between the buttons; Y answers
    pane.type("y");
    ASSERT_TRUE(pane.wait_for(closing));
    std::vector<std::string> rows(testing::worked_example_final_rows.begin(),
                                  testing::worked_example_final_rows.end());
    rows[10] = first_prompt + "-1";
    rows[21] = "                *** Estimated Power = 9.856754E-02 ***";
    rows[22] = "                *** 95% CI = 1.867229E-02 to .2312265 ***";
    EXPECT_EQ(page_differences(pane.rows(), final_page(rows)), "");
    pane.send_keys("Enter");
    expect_end_leaving_page(pane, 0, rows);
}

TEST(TerminalScreen, TheErrorDialogAnsweredNoEndsWithoutTheClosingMessage) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    answer(pane, bad_answers);
    ASSERT_TRUE(pane.wait_for("Unhandled Error #5"));
    pane.send_keys("Right Enter");
    expect_clean_end(pane, 0);
}

TEST(TerminalScreen, CtrlCEndsAtAPromptWithStatus130AndAfterTheResultLeavesThePage) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    pane.type("0.2");
    pane.send_keys("C-c");
    expect_clean_end(pane, 130);

    TmuxPane finished(TARNEK_TERM_EXECUTABLE);
    answer(finished, {"0.3", "0.1", "0.2", "60", "60", "1", "1"});
    ASSERT_TRUE(finished.wait_for(closing));
    finished.send_keys("C-c");
    expect_end_leaving_page(
        finished, 130,
        {testing::worked_example_final_rows.begin(), testing::worked_example_final_rows.end()});
}

// The process's state letter from /proc (T while stopped).
char process_state(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

TEST(TerminalScreen, CtrlZHandsTheTerminalBackAndFgBringsThePageBack) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE, "", "", TmuxPane::Shell::job_control);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    const int pid = pane.pid();
    pane.type("0.2");
    pane.send_keys("C-z");
    ASSERT_TRUE(pane.wait_until([&] { return process_state(pid) == 'T'; }));
    ASSERT_TRUE(pane.wait_for("Stopped"));
    EXPECT_EQ(pane.capture().find("TARNEK"), std::string::npos);
    EXPECT_EQ(pane.modes_in_shell(), pane.modes_before());
    pane.type("fg");
    pane.send_keys("Enter");
    ASSERT_TRUE(pane.wait_for(first_prompt + "0.2"));
    std::vector<std::vector<PaneCell>> page = first_screen();
    page[23] = expected_row(first_prompt + "0.2", 15);
    EXPECT_EQ(page_differences(pane.rows(), page), "");
    pane.send_keys("C-c");
    EXPECT_EQ(pane.wait_for_status(), 130);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
}

TEST(TerminalScreen, ATerminalTooSmallGetsANoticeAndThePageComesBack) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    pane.resize(60, 20);
    ASSERT_TRUE(pane.wait_for("60 x 20"));
    EXPECT_EQ(pane.capture().find("TARNEK:"), std::string::npos);
    pane.resize(80, 25);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    EXPECT_EQ(page_differences(pane.rows(), first_screen()), "");
}

TEST(TerminalScreen, SignalsThatEndTheProgramPutTheTerminalBack) {
    // SIGINT from another process, not the terminal's Ctrl+C, which raw mode
    // makes a key.
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGUSR1, SIGUSR2, SIGALRM,
                                    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE}) {
        TmuxPane pane(TARNEK_TERM_EXECUTABLE);
        ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
        ASSERT_EQ(kill(pane.pid(), signal_number), 0);
        SCOPED_TRACE(strsignal(signal_number));
        expect_clean_end(pane, 128 + signal_number);
    }
}

TEST(TerminalScreen, AFatalErrorShowsItsBoxThenPutsTheTerminalBack) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    // The arithmetic-fault signal, as a division fault would raise it.
    ASSERT_EQ(kill(pane.pid(), SIGFPE), 0);
    ASSERT_TRUE(pane.wait_for("Critical Error"));
    EXPECT_NE(pane.capture().find("Division by zero"), std::string::npos);
    EXPECT_NE(pane.capture().find("[ OK ]"), std::string::npos);
    pane.send_keys("Enter");
    expect_clean_end(pane, 0);
}

}  // namespace
}  // namespace tarnek
