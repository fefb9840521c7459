// The keys of a box over the page: Y and N answer a Yes/No box at once, the
// arrows and Tab move between its buttons, Enter takes the chosen one, Esc is
// No; Ctrl+C ends the program, which for a box is No. An OK box takes Enter,
// Esc or Space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/screen_dialog.h"

namespace tarnek {
namespace {

using platform::MessageAnswer;

TerminalKey character(char c) {
    return {TerminalKey::Action::key, KeyInput::character(static_cast<std::uint8_t>(c)), {}};
}
TerminalKey special(std::uint16_t code) {
    return {TerminalKey::Action::key, KeyInput::special(code), {}};
}

struct StepCase {
    std::string name;
    TerminalKey key;
    bool asks;
    bool yes_selected;
    DialogStep expected;
};

TEST(TerminalDialog, EachKeyAnswersOrMovesAsItsRowSays) {
    const TerminalKey ctrl_c{TerminalKey::Action::end_program, {}, {}};
    const std::vector<StepCase> cases = {
        {"y", character('y'), true, false, {true, MessageAnswer::yes, true}},
        {"Y", character('Y'), true, false, {true, MessageAnswer::yes, true}},
        {"n", character('n'), true, true, {true, MessageAnswer::no, false}},
        {"Esc", character(27), true, true, {true, MessageAnswer::no, false}},
        {"Enter on Yes", character(13), true, true, {true, MessageAnswer::yes, true}},
        {"Enter on No", character(13), true, false, {true, MessageAnswer::no, false}},
        {"Right", special(special_key::right), true, true, {false, MessageAnswer::failed, false}},
        {"Left", special(special_key::left), true, false, {false, MessageAnswer::failed, true}},
        {"Tab", character(9), true, true, {false, MessageAnswer::failed, false}},
        {"a digit", character('1'), true, true, {false, MessageAnswer::failed, true}},
        {"Ctrl+C", ctrl_c, true, true, {true, MessageAnswer::no, true}},
        {"OK: Enter", character(13), false, true, {true, MessageAnswer::ok, true}},
        {"OK: Space", character(' '), false, true, {true, MessageAnswer::ok, true}},
        {"OK: y does nothing", character('y'), false, true, {false, MessageAnswer::failed, true}},
    };
    for (const StepCase& c : cases) {
        const DialogStep step = dialog_key(c.key, c.asks, c.yes_selected);
        EXPECT_EQ(step.done, c.expected.done) << c.name;
        EXPECT_EQ(step.answer, c.expected.answer) << c.name;
        EXPECT_EQ(step.yes_selected, c.expected.yes_selected) << c.name;
    }
}

}  // namespace
}  // namespace tarnek
