/*
 * Runs input_number on a second thread while the test thread plays the typist through the shared
 * key buffer. Each test prints a prompt, keeps a copy of the page, feeds keys and joins the thread
 * before comparing. The expected page comes from printing the final entry straight onto that copy,
 * so leftovers of refused or deleted characters show up as differences. Run control, key buffer
 * and displayed page are shared by the tests, so SetUp must reset them before each case.
 */
#include "console/numeric_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/key_buffer.h"
#include "console/printing.h"
#include "console/run_control.h"
#include "console/text_screen.h"
#include "tests/support/bell_pauses.h"
#include "tests/support/page_text.h"
#include "tests/support/thread_waits.h"

namespace tarnek {
namespace {

using namespace std::string_view_literals;
using tarnek::testing::wait_until;

std::string page_row(const TextScreen& page, int row) {
    return tarnek::testing::to_string(page, row);
}

// The prompt has 69 characters and "? " adds two, so the entry starts in column 72 and its ninth
// character lands in column 80.
constexpr std::string_view long_prompt =
    "Please Enter the Standard Deviation for Predictor X in the Population";
constexpr KeySlot enter{13, 0x1C};
// A key input ignores; once it has been taken, every key before it is handled.
constexpr KeySlot marker{10, 0x1C};

// The second number of each slot is 0, so a "\r" converted here is not the same slot as `enter`.
// Taking a string_view lets the keys contain a NUL.
std::vector<KeySlot> typed(std::string_view bytes) {
    std::vector<KeySlot> keys;
    for (const char byte : bytes) keys.push_back({static_cast<std::uint8_t>(byte), 0});
    return keys;
}

bool key_buffer_empty() { return waiting_keys() == 0; }

// A full buffer makes push_key fail, so each key is retried until the input has made room. The
// assertion leaves just this function; the caller carries on and still ends its thread.
void feed(const std::vector<KeySlot>& keys) {
    for (const KeySlot key : keys) {
        ASSERT_TRUE(wait_until([key] { return push_key(key); })) << "the key buffer stayed full";
    }
}

// Runs input_number on its own thread, types `keys` and returns the target.
// Unless the keys end with Enter, the input is stopped once it has handled
// them all, so the page shows the entry as it stood.
float run_input(const std::vector<KeySlot>& keys, float initial = 99.0f) {
    // The default start value of 99 is not an expected result in these tests, so a target that was
    // never written is noticed.
    float target = initial;
    std::atomic<bool> returned{false};
    std::thread program([&] {
        input_number(target);
        returned = true;
    });
    feed(keys);
    // The empty test comes first because back() on an empty vector is undefined.
    if (keys.empty() || keys.back() != enter) {
        // An empty buffer alone would show that the last key was taken, not that it was handled.
        // Keys are handled in order, so once the marker is gone the keys before it are done.
        feed({marker});
        EXPECT_TRUE(wait_until(key_buffer_empty)) << "input stopped taking keys";
        run_control().exit_requested = 1;
    }
    // If the input hangs, the stop request gives it a way out, so that the join below can finish.
    if (!wait_until([&] { return returned.load(); })) {
        ADD_FAILURE() << "input did not return";
        run_control().exit_requested = 1;
    }
    // The thread writes to `target` and the page, so both are read after it has ended.
    program.join();
    return target;
}

// The page that printing the prompt and then the entry gives, with the line
// ended when the input was.
TextScreen expected_page(const TextScreen& start, std::string_view entry, bool line_ended) {
    // The copy includes the print position, so printing continues right after the prompt.
    TextScreen expected = start;
    select_for_writing(expected);
    print_item(entry, false);
    if (line_ended) end_line();
    // Printing must be switched back before `expected` leaves this function, or later output would
    // not reach the displayed page.
    select_for_writing(displayed_page());
    return expected;
}

// Compares every cell and the print position; returns the first difference.
std::string page_difference(const TextScreen& actual, const TextScreen& expected) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_columns; ++col) {
            if (cell_at(actual, row, col) != cell_at(expected, row, col)) {
                return "row " + std::to_string(row) + " is \"" + page_row(actual, row) +
                       "\", expected \"" + page_row(expected, row) + "\"";
            }
        }
    }
    // The held wrap is compared too, since column 80 alone does not tell whether the next
    // character goes there or onto the next row. Cursor visibility is left out, and the tests
    // check it themselves.
    if (actual.cursor_row != expected.cursor_row || actual.cursor_col != expected.cursor_col ||
        actual.wrap_pending != expected.wrap_pending) {
        return "cursor at " + std::to_string(actual.cursor_row) + "," +
               std::to_string(actual.cursor_col) + " wrap " + std::to_string(actual.wrap_pending) +
               ", expected " + std::to_string(expected.cursor_row) + "," +
               std::to_string(expected.cursor_col) + " wrap " +
               std::to_string(expected.wrap_pending);
    }
    return {};
}

class NumericInputTest : public ::testing::Test {
protected:
    // Also called directly inside the case loops, because run_input may leave a stop request set
    // that would affect the next case.
    void SetUp() override {
        reset_run_control();
        reset_key_buffer();
        displayed_page() = TextScreen{};
        select_for_writing(displayed_page());
        set_colour(15);
    }

    // Prints the prompt as the dialogue does and returns the page at that point.
    static TextScreen prompt_at_row(int row, std::string_view prompt) {
        TextScreen& page = displayed_page();
        // The numbered rows bring the prompt down to `row` and make a scroll visible: after one,
        // row 1 would read "row 2".
        for (int r = 1; r < row; ++r) {
            print_item("row " + std::to_string(r), true);
        }
        print_item(prompt, false);
        print_item("? ", false);
        // Returned by value, so the caller keeps the page as it was before input changes it.
        return page;
    }
};

TEST_F(NumericInputTest, EntryShownAndValueKept) {
    struct Case {
        std::string_view keys;
        std::string_view shown;
        float value;
    };
    // The case with a NUL needs the sv suffix, since a plain literal would end at that byte. The
    // literal with "\x1f" is split so that the following 2 is not read as part of the hexadecimal
    // escape.
    const Case cases[] = {
        {"12\r", "12", 12.0f},
        {"\r", "", 0.0f},
        {"-\r", "-", 0.0f},
        {".\r", ".", 0.0f},
        {"-.\r", "-.", 0.0f},
        {"1E\r", "1E", 1.0f},
        {"1E-\r", "1E-", 1.0f},
        {"5.\r", "5.", 5.0f},
        {"-.5\r", "-.5", -0.5f},
        {"12\b\r", "1", 1.0f},
        {"\b\b1\r", "1", 1.0f},
        {"12a\b\r", "1", 1.0f},          // each redraw starts from the page at the start
        {"1a ,+\x1b\0\r"sv, "1", 1.0f},  // refused keys leave no trace
        {"00\r", "0", 0.0f},
        {"1E+-5\r", "1E+5", 100000.0f},
        {"1\t\r", "1", 1.0f},  // Tab's spaces are all refused
        {"1\n\v\f\x1c\x1d\x1e\x1f"
         "2\r",
         "12", 12.0f},            // ignored, not printed
        {"1\a2\r", "12", 12.0f},  // pauses, places nothing
    };
    for (const Case& c : cases) {
        SetUp();
        const TextScreen start = prompt_at_row(1, "Value");
        std::vector<KeySlot> keys = typed(c.keys);
        // Replaces the closing "\r" with the real Enter slot, which tells run_input to wait for a
        // normal return.
        keys.back() = enter;
        const float value = run_input(keys);
        const std::string name = "keys \"" + std::string(c.keys) + "\"";
        EXPECT_EQ(value, c.value) << name;
        EXPECT_EQ(page_difference(displayed_page(), expected_page(start, c.shown, true)), "")
            << name;
        // The text cursor is on during input and must be off again afterwards, as it was before.
        EXPECT_EQ(displayed_page().cursor_visible, 0) << name;
    }
}

TEST_F(NumericInputTest, Code7AtThePromptPausesOnceAndAddsNothing) {
    const testing::BellPauses pauses;
    const TextScreen start = prompt_at_row(1, "Value");
    std::vector<KeySlot> keys = typed("1\a2");
    keys.push_back(enter);
    EXPECT_EQ(run_input(keys), 12.0f);
    // The list must hold exactly one pause, so printing the later "2" must not sound code 7 again.
    EXPECT_EQ(pauses.asked(), std::vector<unsigned>{250});
    EXPECT_EQ(page_difference(displayed_page(), expected_page(start, "12", true)), "");
}

TEST_F(NumericInputTest, KeysWithoutACharacterAreIgnored) {
    const TextScreen start = prompt_at_row(1, "Value");
    // Left, Up, F1, Delete, Shift+Tab, and Alt+N and Alt+M, whose codes are
    // those of "1" and "2".
    const std::vector<KeySlot> keys = {{0, 0x4B}, {0, 0x48}, {0, 0x3B}, {'7', 0x08}, {0, 0x53},
                                       {0, 0x0F}, {0, 0x31}, {0, 0x32}, enter};
    // Reading the second numbers 0x31 and 0x32 as characters would add "1" and "2" to the entry.
    EXPECT_EQ(run_input(keys), 7.0f);
    EXPECT_EQ(page_difference(displayed_page(), expected_page(start, "7", true)), "");
}

TEST_F(NumericInputTest, TargetFollowsTheEntryWhileTyping) {
    struct Case {
        std::string_view keys;
        std::string_view shown;
        float value;
    };
    const Case cases[] = {
        {"", "", 0.0f},     {"12", "12", 12.0f}, {"12\b", "1", 1.0f},
        {"1E", "1E", 1.0f}, {"3x", "3", 3.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        const TextScreen start = prompt_at_row(3, "Value");
        // These keys lack Enter, so run_input stops the input midway. With no keys at all the
        // target must already be 0 rather than 99, so it is set before the first key.
        const float value = run_input(typed(c.keys));
        const std::string name = "keys \"" + std::string(c.keys) + "\"";
        EXPECT_EQ(value, c.value) << name;
        // A stop leaves the line open and the text cursor on.
        EXPECT_EQ(page_difference(displayed_page(), expected_page(start, c.shown, false)), "")
            << name;
        EXPECT_EQ(displayed_page().cursor_visible, 1) << name;
    }
}

TEST_F(NumericInputTest, LongEntryAfterTheLongestPrompt) {
    struct Case {
        std::string_view keys;
        std::string_view shown;
        std::int16_t cursor_row;
        std::int16_t cursor_col;
        std::uint8_t wrap_pending;
    };
    // Eight characters fill columns 72 to 79 and leave the cursor at 80. The ninth fills column 80
    // and the cursor stays there with the wrap held; a tenth goes to row 2, column 1, leaving the
    // cursor at 2,2.
    const Case cases[] = {
        {"12345678", "12345678", 1, 80, 0},
        {"123456789", "123456789", 1, 80, 1},    // ninth character in column 80, cursor held
        {"123456789a0", "1234567890", 2, 2, 0},  // refused at the held cursor, then accepted
        {"123456789\b", "12345678", 1, 80, 0},   // taken back from column 80, no held wrap
        {"123456789\b5", "123456785", 1, 80, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        const TextScreen start = prompt_at_row(1, long_prompt);
        // The expected cursor positions below hold only if the entry starts in this column.
        ASSERT_EQ(start.cursor_col, 72);
        run_input(typed(c.keys));
        const TextScreen& page = displayed_page();
        const std::string name = "keys \"" + std::string(c.keys) + "\"";
        EXPECT_EQ(page_difference(page, expected_page(start, c.shown, false)), "") << name;
        EXPECT_EQ(page.cursor_row, c.cursor_row) << name;
        EXPECT_EQ(page.cursor_col, c.cursor_col) << name;
        EXPECT_EQ(page.wrap_pending, c.wrap_pending) << name;
    }
}

TEST_F(NumericInputTest, RefusedEchoThatScrollsIsUndoneOnTheLastRow) {
    const TextScreen start = prompt_at_row(24, long_prompt);
    ASSERT_EQ(start.cursor_row, 24);
    // "a" at the held cursor in column 80 of row 24 scrolls the region before
    // it is refused.
    const float value = run_input(typed("123456789a"));
    // Floats of this size are 8 apart, so 123456789 is stored as 123456792.
    EXPECT_EQ(value, 123456792.0f);
    EXPECT_EQ(page_difference(displayed_page(), expected_page(start, "123456789", false)), "");
    // Had the scroll not been undone, this row would read "row 2".
    EXPECT_EQ(page_row(displayed_page(), 1), "row 1");
}

TEST_F(NumericInputTest, EnterOnTheLastRowScrollsOnce) {
    const TextScreen start = prompt_at_row(24, "Value");
    EXPECT_EQ(run_input({{'4', 0x05}, enter}), 4.0f);
    EXPECT_EQ(page_difference(displayed_page(), expected_page(start, "4", true)), "");
    // One scroll moves the prompt from row 24 to 23; a second would put it on row 22.
    EXPECT_EQ(page_row(displayed_page(), 23), "Value? 4");
    EXPECT_EQ(displayed_page().cursor_row, 24);
}

TEST_F(NumericInputTest, KeepsTheSavedCursorVisibility) {
    prompt_at_row(1, "Value");
    // Together with the cases that start with the cursor off, this shows that input restores the
    // earlier setting instead of always clearing it.
    displayed_page().cursor_visible = 1;
    run_input({enter});
    EXPECT_EQ(displayed_page().cursor_visible, 1);
}

TEST_F(NumericInputTest, DoesNothingWhileAnErrorIsPending) {
    const TextScreen start = prompt_at_row(1, "Value");
    raise_error(5);
    float target = 42.0f;
    std::atomic<bool> returned{false};
    // run_input does not fit here: it waits for the marker to be taken, and an input that returns
    // at once takes no keys.
    std::thread program([&] {
        input_number(target);
        returned = true;
    });
    EXPECT_TRUE(wait_until([&] { return returned.load(); }));
    if (!returned) run_control().exit_requested = 1;
    program.join();
    // Unlike a stop during input, which leaves 0, a pending error must leave the old value
    // untouched.
    EXPECT_EQ(target, 42.0f);
    EXPECT_EQ(page_difference(displayed_page(), start), "");
    EXPECT_EQ(displayed_page().cursor_visible, 0);
}

TEST_F(NumericInputTest, AStopWhileWaitingReturnsWithoutALineEnd) {
    const TextScreen start = prompt_at_row(1, "Value");
    float target = 99.0f;
    std::thread program([&] { input_number(target); });
    // The cursor turning on shows that input has begun, so the stop arrives during input and not
    // before it.
    ASSERT_TRUE(wait_until([] { return displayed_page().cursor_visible.load() == 1; }));
    run_control().exit_requested = 1;
    program.join();
    EXPECT_EQ(target, 0.0f);
    // The comparison includes the print position, so a line end would be noticed even though it
    // adds no characters.
    EXPECT_EQ(page_difference(displayed_page(), start), "");
}

}  // namespace
}  // namespace tarnek
