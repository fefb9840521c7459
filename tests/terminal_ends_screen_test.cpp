// How tarnek-term in full-screen mode ends and comes back, run in a tmux pane:
// the result left on the normal screen after a signal, nothing of the page
// left there after a resize, its own modes back after a stop it could not
// see, a paste longer than the key buffer, and line mode for a terminal that
// cannot place the cursor.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/dialogue_pages.h"
#include "tests/support/tmux_dialogue.h"
#include "tests/support/tmux_pane.h"

namespace tarnek {
namespace {

using testing::TmuxPane;

const std::vector<std::string> worked_answers = {"0.3", "0.1", "0.2", "60", "60", "1", "1"};
const std::string closing = "Press any key to continue";
const std::string worked_power = "                *** Estimated Power = .1809371 ***";

// The worked example's final page above its closing message, as the normal
// screen should hold it once the program has ended.
std::vector<std::string> final_text() {
    std::vector<std::string> rows(testing::worked_example_final_rows.begin(),
                                  testing::worked_example_final_rows.begin() + 24);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

TEST(TerminalEnds, ASignalAfterTheResultLeavesTheFinalPageOnTheNormalScreen) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    testing::answer(pane, worked_answers);
    ASSERT_TRUE(pane.wait_for(closing));
    ASSERT_EQ(kill(pane.pid(), SIGTERM), 0);
    EXPECT_EQ(pane.wait_for_status(), 128 + SIGTERM);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
    // The shell's "Terminated" may follow.
    std::vector<std::string> text = testing::pane_text(pane);
    text.resize(std::min(text.size(), final_text().size()));
    EXPECT_EQ(text, final_text());
}

TEST(TerminalEnds, AResizedTerminalKeepsNothingOfThePageInItsMainScreen) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    pane.resize(120, 40);
    ASSERT_TRUE(pane.wait_until([&] { return pane.rows().size() >= 24; }));
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    pane.send_keys("C-c");
    EXPECT_EQ(pane.wait_for_status(), 130);
    EXPECT_EQ(testing::pane_text(pane), std::vector<std::string>{}) << pane.capture();
}

TEST(TerminalEnds, StoppedBySigstopAndContinuedTheProgramTakesItsModesBack) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE, "", "", TmuxPane::Shell::job_control);
    ASSERT_TRUE(testing::waits_for_answer(pane, 0));
    // To the whole job, as the shell then sees it stopped.
    ASSERT_EQ(kill(-getpgid(pane.pid()), SIGSTOP), 0);
    ASSERT_TRUE(pane.wait_for("Stopped"));
    pane.type("fg");
    pane.send_keys("Enter");
    ASSERT_TRUE(testing::waits_for_answer(pane, 0));
    // In the program's modes each key arrives at once and is not echoed by
    // the terminal: the refused x never shows, the 5 does without Enter.
    pane.type("x5");
    ASSERT_TRUE(pane.wait_for("for GROUP 1? 5"));
    EXPECT_EQ(pane.capture().find("x5"), std::string::npos) << pane.capture();
    pane.send_keys("C-c");
    EXPECT_EQ(pane.wait_for_status(), 130);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
}

TEST(TerminalEnds, APasteOfAllSevenAnswersReachesTheResult) {
    // 23 keys at once: more than the 15 the key buffer holds.
    TmuxPane pane(TARNEK_TERM_EXECUTABLE);
    ASSERT_TRUE(testing::waits_for_answer(pane, 0));
    std::string paste;
    for (const std::string& answer : worked_answers) paste += answer + "\r";
    pane.type(paste);
    EXPECT_TRUE(pane.wait_for(closing)) << pane.capture();
    EXPECT_TRUE(pane.wait_for(worked_power));
    pane.send_keys("Enter");
    EXPECT_EQ(pane.wait_for_status(), 0);
}

TEST(TerminalEnds, ATerminalThatCannotPlaceTheCursorGetsLineMode) {
    TmuxPane pane(TARNEK_TERM_EXECUTABLE, "", "dumb");
    ASSERT_TRUE(pane.wait_for("for GROUP 1?"));
    EXPECT_NE(pane.capture().find("this terminal cannot place the cursor; plain lines instead"),
              std::string::npos);
    for (const std::string& answer : worked_answers) {
        pane.type(answer);
        pane.send_keys("Enter");
    }
    ASSERT_TRUE(pane.wait_for(closing));
    pane.send_keys("Enter");
    EXPECT_EQ(pane.wait_for_status(), 0);
    const std::vector<std::string> text = testing::pane_text(pane);
    EXPECT_NE(std::find(text.begin(), text.end(), worked_power), text.end()) << pane.capture();
}

}  // namespace
}  // namespace tarnek
