// Whole runs of the dialogue on a program thread of its own, with keys pushed
// into the key buffer as a user would type them and a double for the dialog.
#include "estimator/dialogue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/key_buffer.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "platform/process.h"
#include "tests/support/dialogue_pages.h"
#include "tests/support/message_box_double.h"
#include "tests/support/page_text.h"
#include "tests/support/thread_waits.h"

namespace tarnek {
namespace testing {

// The answers, so that a failing case names its inputs.
void PrintTo(const ResultCase& c, std::ostream* out) {
    // GoogleTest finds PrintTo by the argument's type, so it has to stand in the namespace of
    // ResultCase.
    for (const std::string& answer : c.answers) *out << answer << ' ';
}

}  // namespace testing
namespace {

using testing::program_thread_parked;

std::string row_text(int row) { return testing::to_string(displayed_page(), row); }

std::uint8_t row_attribute(int row, int col) {
    return cell_at(displayed_page(), row, col).attribute;
}

// A whole run takes a few hundred key polls; allow for slow sanitizer builds.
bool wait_for(const std::function<bool()>& condition) {
    return testing::wait_until(condition, std::chrono::seconds(20));
}

// The dialogue runs on a detached thread and meets the test only through shared state: the key
// buffer, the displayed page and the run control. A test therefore waits for text on the page or
// for the thread to park before it checks anything, and no thread may outlive its test.
class DialogueTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_console(); }

    void TearDown() override {
        // Never leave a program thread reading keys behind for the next test.
        run_control().exit_requested.store(1);
        // Comes after the flag is set, so that a thread that checks at once already finds the exit
        // request.
        request_check(run_control());
        EXPECT_TRUE(wait_for(program_thread_parked)) << "the program thread did not park";
        // Comes after the wait, because a thread still running would use the console while it is
        // being reset.
        testing::reset_console();
    }

    static void start() { testing::run_detached(run_dialogue); }

    // Types the text as keys, waiting whenever the buffer is full.
    static void type(std::string_view keys) {
        // The wait has no time limit: once the buffer is full only a running program thread can
        // make room, so keys typed before start() must fit in it.
        for (const char c : keys) {
            while (!push_key(KeySlot{static_cast<std::uint8_t>(c), 0})) platform::sleep_ms(1);
        }
    }

    static void answer(const std::vector<std::string>& values) {
        for (const std::string& value : values) type(value + "\r");
    }

    // Compares the whole row, so a message that is only partly printed does not count.
    static bool closing_message_shown() { return row_text(25) == "Press any key to continue"; }

    // Waits for the closing message, presses a key, and waits for the end.
    static void finish() {
        // The key must wait for the message, as one typed earlier is thrown away. A failed ASSERT
        // here leaves only this helper, not the test that called it.
        ASSERT_TRUE(wait_for(closing_message_shown));
        type(" ");
        ASSERT_TRUE(wait_for(program_thread_parked));
        EXPECT_EQ(run_control().end_requested.load(), 1);
    }
};

TEST_F(DialogueTest, WorkedExampleLeavesTheFinalScreen) {
    testing::MessageBoxDouble boxes;
    start();
    answer({"0.3", "0.1", "0.2", "60", "60", "1", "1"});
    finish();

    for (int row = 1; row <= 25; ++row) {
        // Screen rows count from 1 and the expected rows from 0: row 22 is compared with element
        // 21.
        EXPECT_EQ(row_text(row),
                  testing::worked_example_final_rows[static_cast<std::size_t>(row - 1)])
            << "row " << row;
    }
    EXPECT_EQ(row_attribute(11, 1), 15);
    // The two result rows have 143, which is row 11's 15 with the top bit (128) added.
    EXPECT_EQ(row_attribute(22, 17), 143);
    EXPECT_EQ(row_attribute(23, 17), 143);
    EXPECT_EQ(row_attribute(25, 1), 7);
    EXPECT_TRUE(boxes.shown().empty());
}

// Takes SetUp and TearDown from DialogueTest, so each case starts with a reset console and a new
// program thread.
class DialogueResultTest : public DialogueTest,
                           public ::testing::WithParamInterface<testing::ResultCase> {};

TEST_P(DialogueResultTest, ResultLinesForTheWorkedExamples) {
    const testing::ResultCase& c = GetParam();
    testing::MessageBoxDouble boxes;
    start();
    answer(c.answers);
    finish();
    EXPECT_EQ(row_text(22), c.power_line);
    EXPECT_EQ(row_text(23), c.interval_line);
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(OtherWorkedExamples, DialogueResultTest,
                         ::testing::ValuesIn(testing::other_result_cases));

TEST_F(DialogueTest, ImpossibleCorrelationAnsweredYesGoesOn) {
    testing::MessageBoxDouble boxes;
    // Set before the start, so that the reply is ready whenever the program thread asks.
    boxes.answer_with(platform::MessageAnswer::yes);
    start();
    answer({"-1", "0.1", "0.2", "60", "60", "1", "1"});
    finish();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Line: 47 (in main module)\nIllegal function call\nContinue?");
    EXPECT_EQ(row_text(22), "                *** Estimated Power = 9.856754E-02 ***");
    EXPECT_EQ(row_text(23), "                *** 95% CI = 1.867229E-02 to .2312265 ***");
}

TEST_F(DialogueTest, ImpossibleCorrelationAnsweredNoEndsWithoutResults) {
    testing::MessageBoxDouble boxes;
    boxes.answer_with(platform::MessageAnswer::no);
    start();
    answer({"-1", "0.1", "0.2", "60", "60", "1", "1"});
    // finish() would not do here: after a no the closing message never comes, and the thread parks
    // without another key.
    ASSERT_TRUE(wait_for(program_thread_parked));
    EXPECT_EQ(run_control().end_requested.load(), 1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(row_text(row).find("***"), std::string::npos) << "row " << row;
        EXPECT_NE(row_text(row), "Press any key to continue");
    }
}

TEST_F(DialogueTest, TwoBadCorrelationsGiveTwoDialogsInLineOrder) {
    testing::MessageBoxDouble boxes;
    // No reply is set, so the double's own default has to let the program go on past both dialogs
    // to the closing message.
    start();
    answer({"-1", "0.1", "2", "60", "60", "1", "1"});
    finish();
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The ninth character is the blank after the number, so a longer number such as 470 would not
    // match.
    EXPECT_EQ(boxes.shown()[0].text.substr(0, 9), "Line: 47 ");
    EXPECT_EQ(boxes.shown()[1].text.substr(0, 9), "Line: 50 ");
}

TEST_F(DialogueTest, KeysTypedAheadReachTheFirstPrompt) {
    testing::MessageBoxDouble boxes;
    type("0.3\r");  // before the program has printed anything
    start();
    answer({"0.1", "0.2", "60", "60", "1", "1"});
    finish();
    // The first prompt waits on row 24 and has moved up to row 11 by the end.
    EXPECT_EQ(row_text(11), "                 for GROUP 1? 0.3");
    EXPECT_EQ(row_text(22), "                *** Estimated Power = .1809371 ***");
}

TEST_F(DialogueTest, KeyTypedWhileTheResultsPrintIsThrownAway) {
    testing::MessageBoxDouble boxes;
    start();
    // Only six of the seven answers; the last is typed together with the x, so that the x follows
    // its Enter directly.
    answer({"0.3", "0.1", "0.2", "60", "60", "1"});
    type("1\rx");  // the x waits in the buffer while the results print
    ASSERT_TRUE(wait_for(closing_message_shown));
    // Gives a program that wrongly took the x time to park; without the pause the next check could
    // pass too early.
    platform::sleep_ms(300);
    EXPECT_FALSE(program_thread_parked()) << "the early key must not end the program";
    type(" ");
    ASSERT_TRUE(wait_for(program_thread_parked));
    EXPECT_EQ(run_control().end_requested.load(), 1);
}

TEST_F(DialogueTest, CloseRequestWhileAPromptWaitsParksWithoutALineEnd) {
    testing::MessageBoxDouble boxes;
    start();
    type("0.");
    // Waits for the echo, so that the request arrives when the prompt already holds part of an
    // answer.
    ASSERT_TRUE(wait_for([] { return row_text(24) == "                 for GROUP 1? 0."; }));
    run_control().exit_requested.store(1);
    request_check(run_control());
    ASSERT_TRUE(wait_for(program_thread_parked));
    // A line end written on the way out would have moved the cursor or the prompt's text off row
    // 24.
    EXPECT_EQ(displayed_page().cursor_row.load(), 24);
    EXPECT_EQ(row_text(24), "                 for GROUP 1? 0.");
}

}  // namespace
}  // namespace tarnek
