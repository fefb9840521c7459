// Numeric input's decisions, key by key: the transition table of the entry
// (entry before, key, entry and value after, the page actions) and, for every
// one-byte key, which row of the key table it falls under.
#include "console/numeric_input_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/entry_check.h"

namespace tarnek {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace, so this stands in tarnek itself. Without it a failed comparison would not show the
// actions in readable form.
void PrintTo(const PageAction& action, std::ostream* out) {
    switch (action.kind) {
        // The code is written as a number, because control codes such as 7 or 27 would otherwise
        // go raw into the test log.
        case PageAction::Kind::print_char:
            *out << "print " << int{action.code};
            break;
        case PageAction::Kind::redraw:
            *out << "redraw \"" << action.text << '"';
            break;
        case PageAction::Kind::end_line:
            *out << "end line";
            break;
    }
}

namespace {

using Kind = PageAction::Kind;

// The cast keeps bytes above 127 intact where char is signed: key 200 arrives as -56 and becomes
// 200 again.
PageAction print(char code) { return {Kind::print_char, static_cast<std::uint8_t>(code)}; }
// Carries the whole entry that should remain on the page, not just the character to remove.
PageAction redraw(std::string text) { return {Kind::redraw, 0, std::move(text)}; }
const PageAction end_of_line{Kind::end_line};

// The state after an entry was typed and accepted; with spaces still owed to
// a Tab; after Enter.
NumberEntryState typed(std::string entry, float value) { return {std::move(entry), value}; }
NumberEntryState owing(std::string entry, float value, std::size_t spaces) {
    return {std::move(entry), value, spaces, false};
}
NumberEntryState finished(std::string entry, float value) {
    return {std::move(entry), value, 0, true};
}

// One row of the table: a single key applied to a complete state, so no row depends on the one
// before it.
struct Transition {
    const char* name;
    NumberEntryState from;
    std::uint8_t key;
    NumberEntryState to;
    // Order matters: a refused key is printed first and then undone by a redraw. An empty list
    // means the page is left alone.
    std::vector<PageAction> actions;
};

TEST(NumberEntryStep, StartsWithTheEmptyEntryWorthZero) {
    EXPECT_EQ(start_number_entry(), (NumberEntryState{"", 0.0f, 0, false}));
}

// Tab owes the spaces up to the next multiple of eight: length 2 gives 6, length 7 gives 1, and
// length 8 gives a full 8. When one of those spaces is then fed, the state still owes 5
// afterwards, so the step itself does not count them down. A refused key returns the state it
// started from, while Backspace recomputes the value from the shorter entry, as when 12 becomes 1.
TEST(NumberEntryStep, TransitionTable) {
    // clang-format off
    const Transition table[] = {
        {"Enter finishes", typed("12", 12), 13, finished("12", 12), {end_of_line}},
        {"Enter on the empty entry", typed("", 0), 13, finished("", 0), {end_of_line}},
        {"Backspace takes back", typed("12", 12), 8, typed("1", 1), {redraw("1")}},
        {"Backspace after the exponent", typed("1E", 1), 8, typed("1", 1), {redraw("1")}},
        {"Backspace to the empty entry", typed("7", 7), 8, typed("", 0), {redraw("")}},
        {"Backspace on the empty entry", typed("", 0), 8, typed("", 0), {}},
        {"Tab from length 0", typed("", 0), 9, owing("", 0, 8), {}},
        {"Tab from length 2", typed("12", 12), 9, owing("12", 12, 6), {}},
        {"Tab from length 7", typed("1234567", 1234567), 9, owing("1234567", 1234567, 1), {}},
        {"Tab from length 8", typed("12345678", 12345678), 9,
         owing("12345678", 12345678, 8), {}},
        {"a space fed for Tab is refused", owing("1", 1, 5), ' ', owing("1", 1, 5),
         {print(' '), redraw("1")}},
        {"code 7 is printed and kept out", typed("1", 1), 7, typed("1", 1), {print('\a')}},
        {"line feed dropped", typed("1", 1), 10, typed("1", 1), {}},
        {"home dropped", typed("1", 1), 11, typed("1", 1), {}},
        {"form feed dropped", typed("1", 1), 12, typed("1", 1), {}},
        {"right dropped", typed("1", 1), 28, typed("1", 1), {}},
        {"left dropped", typed("1", 1), 29, typed("1", 1), {}},
        {"up dropped", typed("1", 1), 30, typed("1", 1), {}},
        {"down dropped", typed("1", 1), 31, typed("1", 1), {}},
        {"digit accepted", typed("1", 1), '2', typed("12", 12), {print('2')}},
        {"minus first accepted, worth 0", typed("", 0), '-', typed("-", 0), {print('-')}},
        {"point after a digit", typed("5", 5), '.', typed("5.", 5), {print('.')}},
        {"exponent letter", typed("1", 1), 'E', typed("1E", 1), {print('E')}},
        {"plus right after the exponent letter", typed("1E", 1), '+', typed("1E+", 1),
         {print('+')}},
        {"plus elsewhere refused", typed("1", 1), '+', typed("1", 1), {print('+'), redraw("1")}},
        {"letter refused", typed("1", 1), 'a', typed("1", 1), {print('a'), redraw("1")}},
        {"comma refused", typed("1", 1), ',', typed("1", 1), {print(','), redraw("1")}},
        {"Esc refused", typed("1", 1), 27, typed("1", 1), {print('\x1b'), redraw("1")}},
        {"NUL echoed and refused, never a finish", typed("1", 1), 0, typed("1", 1),
         {print('\0'), redraw("1")}},
        {"second leading zero refused", typed("0", 0), '0', typed("0", 0),
         {print('0'), redraw("0")}},
        {"refused at the empty entry", typed("", 0), 'x', typed("", 0), {print('x'), redraw("")}},
    };
    // clang-format on
    for (const Transition& row : table) {
        const NumberEntryStep step = step_number_entry(row.from, row.key);
        EXPECT_EQ(step.state, row.to) << row.name;
        // Vectors compare by length and order, so an extra or swapped action fails the row as
        // well.
        EXPECT_EQ(step.actions, row.actions) << row.name;
    }
}

// Every one-byte key from the entry "1": Enter, Backspace, Tab, code 7 and the
// dropped cursor and clearing codes act on their own; every other byte, 0-6,
// 14-27 and 32-255, is echoed and then kept or taken back by the entry check.
TEST(NumberEntryStep, EveryKeyFallsUnderItsRow) {
    const NumberEntryState from = typed("1", 1);
    // The counter is an int because an 8-bit one would wrap to 0 after 255 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        const auto key = static_cast<std::uint8_t>(code);
        const NumberEntryStep step = step_number_entry(from, key);
        SCOPED_TRACE("key " + std::to_string(code));
        switch (code) {
            case 13:
                // Just the finish is checked here; the value kept and the line end are covered by
                // the transition table.
                EXPECT_TRUE(step.state.finished);
                break;
            case 8:
                // Taking the sole character from "1" leaves the empty entry.
                EXPECT_EQ(step.state.entry, "");
                break;
            case 9:
                // The entry has length 1, so 8 - 1 = 7 spaces are owed, and nothing is printed at
                // this step.
                EXPECT_EQ(step.state.pending_spaces, 7u);
                EXPECT_TRUE(step.actions.empty());
                break;
            case 7:
                // Code 7 gets a print but no redraw, unlike a refused key, and the entry stays
                // "1".
                EXPECT_EQ(step.actions, std::vector<PageAction>{print('\a')});
                EXPECT_EQ(step.state, from);
                break;
            case 10:
            case 11:
            case 12:
            case 28:
            case 29:
            case 30:
            case 31:
                EXPECT_TRUE(step.actions.empty());
                EXPECT_EQ(step.state, from);
                break;
            default: {
                ASSERT_FALSE(step.actions.empty());
                // The echo comes first whether the key is kept or refused.
                EXPECT_EQ(step.actions.front(), print(static_cast<char>(key)));
                EXPECT_FALSE(step.state.finished);
                std::string candidate = "1";
                // push_back also stores key 0 as a character, so the candidate is two bytes long
                // for that key too.
                candidate.push_back(static_cast<char>(key));
                // The entry check is used as the reference here, so this test shows that the step
                // obeys its verdict, not that the verdict is right. Key "2" makes "12", which must
                // be kept with the value the check returned; key "a" makes "1a", which must leave
                // the state at "1".
                const EntryVerdict verdict = check_number_entry(candidate);
                if (verdict.acceptable) {
                    EXPECT_EQ(step.state.entry, candidate);
                    EXPECT_EQ(step.state.value, verdict.value);
                    // A kept key needs its echo and nothing more; a redraw here would be
                    // superfluous.
                    EXPECT_EQ(step.actions.size(), 1u);
                } else {
                    EXPECT_EQ(step.state, from);
                    // The redraw must come last, as it is what removes the refused echo.
                    EXPECT_EQ(step.actions.back(), redraw("1"));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarnek
