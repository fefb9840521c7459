// TARNEK itself in a real window: whole runs typed through the keyboard, the
// page read back from the window's pixels, the error dialog answered by key,
// and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/dialogue_pages.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string tarnek = TARNEK_EXECUTABLE;

// Compared with a whole row, so the leading spaces count. An entry is shown one blank after the
// question mark, as in first_prompt + " 0.".
const std::string first_prompt = "                 for GROUP 1?";

// One started TARNEK, its window showing the first prompt.
class TarnekRun {
public:
    // Launches nothing yet. Only a reference is kept, so the harness must outlive the run.
    explicit TarnekRun(WindowHarness& harness) : harness_(harness) {}

    // Has to succeed before the other methods are used: until then window_ is 0 and process_ is
    // null. False means that no window was found or that the prompt did not appear in row 24,
    // which wait_for also reports as a failure.
    bool start() {
        process_ = harness_.launch(tarnek, {});
        const auto found = harness_.program_window();
        if (!found) return false;
        window_ = *found;
        return wait_for_row(24, first_prompt);
    }

    WindowId window() const { return window_; }
    // Dereferences process_, so it is valid only once start() has launched the program.
    ChildProcess& process() { return *process_; }

    // Keeps the last picture in last_ whether or not it matched, so checks made through screen()
    // see the very picture that satisfied the condition. The failure it adds does not stop the
    // test, hence the ASSERT_TRUE around the calls.
    bool wait_for(const std::function<bool(const ScreenImage&)>& wanted) {
        last_ = harness_.wait_for_screen(window_, wanted);
        if (!last_.found) ADD_FAILURE() << "the window shows:\n" << last_.last.text();
        return last_.found;
    }
    bool wait_for_row(int row, const std::string& text) {
        return wait_for([&](const ScreenImage& image) { return image.row_text(row) == text; });
    }
    // Takes no new picture: it is the one from the latest wait, and the next wait replaces it.
    const ScreenImage& screen() const { return last_.last; }

    // Each value and Enter, waiting until the next prompt has taken it.
    void answer(const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            harness_.type_text(window_, value);
            harness_.press_key(window_, "Return");
        }
    }

    // Types the answers and gives the error dialog they lead to.
    std::optional<WindowHarness::TopLevel> answer_into_dialog(
        const std::vector<std::string>& values) {
        answer(values);
        return harness_.wait_for_message_box();
    }

    bool shows_closing_message() { return wait_for_row(25, "Press any key to continue"); }

    // Presses a key and gives the exit status it leads to.
    std::optional<int> end_with_key(const std::string& key) {
        // An empty result never equals 0, so a process without an exit status also fails a
        // comparison with 0.
        harness_.press_key(window_, key);
        return process_->wait_for_exit(exit_timeout);
    }

private:
    WindowHarness& harness_;
    std::unique_ptr<ChildProcess> process_;
    WindowId window_ = 0;
    WindowHarness::ScreenWait last_;
};

TEST(TarnekWindow, FirstScreenBeforeAnyAnswer) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    TarnekRun run(harness);
    ASSERT_TRUE(run.start());
    const auto& rows = first_screen_rows;
    const ScreenImage& screen = run.screen();
    // Screen rows count from 1 and the table from 0, so row 24 is compared with rows[23].
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screen.row_text(row), rows[static_cast<std::size_t>(row - 1)]) << "row " << row;
        const std::vector<std::uint8_t> attributes = screen.row_attributes(row);
        for (std::size_t col = 0; col < rows[static_cast<std::size_t>(row - 1)].size(); ++col) {
            // A blank cell has no glyph pixels to show a foreground colour, so only cells with a
            // character are compared.
            if (rows[static_cast<std::size_t>(row - 1)][col] == ' ') continue;
            EXPECT_EQ(attributes[col], 0x0F) << "row " << row << " column " << col + 1;
        }
    }
    // The program is still waiting at its first prompt, so a signal ends it; this test does not
    // check the exit status.
    run.process().stop(SIGTERM);
}

TEST(TarnekWindow, WorkedExampleEndsWithTheResultAndAKey) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    TarnekRun run(harness);
    ASSERT_TRUE(run.start());
    // A refused letter and a Backspace on the way: the screen keeps only the value.
    harness.type_text(run.window(), "0x.4");
    // With the x refused the entry reads "0.4" here. Backspace takes the 4 away and the 3 makes it
    // "0.3", the first of the seven values.
    harness.press_key(run.window(), "BackSpace");
    harness.type_text(run.window(), "3");
    harness.press_key(run.window(), "Return");
    // The remaining six values; the first was typed by hand above.
    run.answer({"0.1", "0.2", "60", "60", "1", "1"});
    ASSERT_TRUE(run.shows_closing_message());

    const auto& rows = worked_example_final_rows;
    // The result lines blink: wait for a picture in their visible half.
    ASSERT_TRUE(run.wait_for_row(22, std::string(rows[21])));
    // All rows are compared in the one picture that matched row 22, so a blink between two
    // pictures cannot upset the comparison.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(run.screen().row_text(row), rows[static_cast<std::size_t>(row - 1)])
            << "row " << row;
    // Index 16 is column 17, the first asterisk after sixteen spaces. The blink samples below look
    // at the same cell, counted from 1.
    EXPECT_EQ(run.screen().row_attributes(22)[16], 0x0F);
    EXPECT_EQ(run.screen().row_attributes(25)[0], 0x07);
    // The samples have to cover both halves of the blink: V is the visible one and H the hidden
    // one. A single picture could not tell a blinking line from a steady one.
    const std::string blinking = blink_pattern(harness.sample(run.window(), 30, 40ms), {22, 17});
    EXPECT_NE(blinking.find('V'), std::string::npos) << blinking;
    EXPECT_NE(blinking.find('H'), std::string::npos) << blinking;
    // The closing message must not blink, so each of its ten samples has to be V.
    EXPECT_EQ(blink_pattern(harness.sample(run.window(), 10, 40ms), {25, 1}), std::string(10, 'V'));

    EXPECT_EQ(run.end_with_key("space"), 0);
}

TEST(TarnekWindow, ResultLinesOfTheOtherExamples) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    for (const ResultCase& c : other_result_cases) {
        SCOPED_TRACE(c.power_line);
        // Every case gets a process of its own in the shared harness, and the key at the end of
        // the loop finishes it before the next one starts.
        TarnekRun run(harness);
        ASSERT_TRUE(run.start());
        run.answer(c.answers);
        ASSERT_TRUE(run.shows_closing_message());
        ASSERT_TRUE(run.wait_for_row(22, c.power_line));
        // Read from the picture that has just matched row 22. A fresh picture might fall into the
        // hidden half of the blink.
        EXPECT_EQ(run.screen().row_text(23), c.interval_line);
        EXPECT_EQ(run.end_with_key("Escape"), 0);
    }
}

TEST(TarnekWindow, ImpossibleCorrelationDialogAnsweredYesThenNo) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    {
        TarnekRun run(harness);
        ASSERT_TRUE(run.start());
        // The correlation of -1 is accepted as an entry; the error only comes up after all seven
        // answers, when the program computes with it.
        const auto box = run.answer_into_dialog({"-1", "0.1", "0.2", "60", "60", "1", "1"});
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, "Unhandled Error #5 - tarnek");
        // Return answers Yes, after which the program carries on and still prints a power and an
        // interval.
        harness.answer_message_box(box->id, "Return");
        ASSERT_TRUE(run.shows_closing_message());
        ASSERT_TRUE(run.wait_for_row(22, "                *** Estimated Power = 9.856754E-02 ***"));
        EXPECT_EQ(run.screen().row_text(23),
                  "                *** 95% CI = 1.867229E-02 to .2312265 ***");
        EXPECT_EQ(run.end_with_key("Return"), 0);
    }
    {
        TarnekRun run(harness);
        ASSERT_TRUE(run.start());
        const auto box = run.answer_into_dialog({"-1", "0.1", "0.2", "60", "60", "1", "1"});
        ASSERT_TRUE(box.has_value());
        // Escape answers No. The process then ends by itself with status 0, with no closing
        // message to confirm by key.
        harness.answer_message_box(box->id, "Escape");
        EXPECT_EQ(run.process().wait_for_exit(exit_timeout), 0);
    }
}

TEST(TarnekWindow, TwoBadCorrelationsGiveTwoDialogs) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    TarnekRun run(harness);
    ASSERT_TRUE(run.start());
    // The first and third values, -1 and 2, each lead to a dialog of their own. Plain answer() is
    // used because the loop below waits for both boxes.
    run.answer({"-1", "0.1", "2", "60", "60", "1", "1"});
    for (int dialog = 0; dialog < 2; ++dialog) {
        const auto box = harness.wait_for_message_box();
        ASSERT_TRUE(box.has_value()) << "dialog " << dialog;
        harness.answer_message_box(box->id, "Return");
        // The next box only comes once this one is gone.
        const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
        // Polls until the answered box has left the list of top-level windows. Without this the
        // second pass could find the same box again and count one dialog twice.
        while (std::chrono::steady_clock::now() < deadline) {
            bool still_open = false;
            for (const auto& window : harness.top_level_windows())
                still_open |= window.id == box->id;
            if (!still_open) break;
            std::this_thread::sleep_for(20ms);
        }
    }
    ASSERT_TRUE(run.shows_closing_message());
    // Two bad values must give exactly two boxes, so a third one appearing shortly afterwards
    // fails the test.
    EXPECT_TRUE(harness.no_message_box_within(200ms));
    EXPECT_EQ(run.end_with_key("Return"), 0);
}

TEST(TarnekWindow, LongAnswerWrapsPastColumn80) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    TarnekRun run(harness);
    ASSERT_TRUE(run.start());
    // Six answers only, which leaves the program at the seventh prompt for the long entry.
    run.answer({"0.3", "0.1", "0.2", "60", "60", "1"});
    ASSERT_TRUE(run.wait_for_row(
        24, "Please Enter the Standard Deviation for Predictor X in the Population?"));
    // The entry starts in column 72: its ninth character fills column 80 and
    // the tenth starts the next row.
    harness.type_text(run.window(), "1000000000");
    // The prompt has 70 characters; with one blank and nine digits it fills all 80 columns. The
    // tenth digit needs a new row, which scrolls the prompt from row 24 up to row 23.
    ASSERT_TRUE(run.wait_for([](const ScreenImage& image) {
        return image.row_text(23) ==
                   "Please Enter the Standard Deviation for Predictor X in the Population? "
                   "100000000" &&
               image.row_text(24) == "0";
    }));
    harness.press_key(run.window(), "Return");
    ASSERT_TRUE(run.shows_closing_message());
    // The page scrolls from the bottom: the extra row only pushes the top off.
    ASSERT_TRUE(run.wait_for_row(22, "                *** Estimated Power = 7.706662E-02 ***"));
    EXPECT_EQ(run.end_with_key("Return"), 0);
}

TEST(TarnekWindow, KeyTypedWithTheLastAnswerIsThrownAwayByTheClosingDrain) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    TarnekRun run(harness);
    ASSERT_TRUE(run.start());
    // Leaves the last prompt open, so that the final answer, its Enter and the extra key can be
    // sent together.
    run.answer({"0.3", "0.1", "0.2", "60", "60", "1"});
    // The "x" waits in the buffer while the results print.
    harness.press_keys_in_one_burst(run.window(), {"1", "Return", "x"});
    ASSERT_TRUE(run.shows_closing_message());
    // Gives a key that survived the drain time to end the program. Checking at once could pass
    // before the program had reacted to it.
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(run.process().running()) << "the early key must not end the program";
    // A key pressed after the drain must still work, so the program has not stopped listening.
    EXPECT_EQ(run.end_with_key("Return"), 0);
}

TEST(TarnekWindow, CloseButtonDuringInputAndDuringTheFinalWait) {
    WindowHarness harness;
    ASSERT_TRUE(harness.ok());
    {
        TarnekRun run(harness);
        ASSERT_TRUE(run.start());
        harness.type_text(run.window(), "0.");
        // Waits until the half-typed entry is on the screen, so the close request surely arrives
        // in the middle of the input.
        ASSERT_TRUE(run.wait_for_row(24, first_prompt + " 0."));
        harness.send_close_request(run.window());
        EXPECT_EQ(run.process().wait_for_exit(exit_timeout), 0);
    }
    {
        TarnekRun run(harness);
        ASSERT_TRUE(run.start());
        run.answer({"0.3", "0.1", "0.2", "60", "60", "1", "1"});
        ASSERT_TRUE(run.shows_closing_message());
        // Closing the window here takes the place of the final key and gives the same status 0.
        harness.send_close_request(run.window());
        EXPECT_EQ(run.process().wait_for_exit(exit_timeout), 0);
    }
}

}  // namespace
}  // namespace tarnek::testing
