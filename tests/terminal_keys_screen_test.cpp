// Terminal keys end to end: keys sent to a tmux pane as a terminal sends them
// (escape sequences, control characters, ESC before a key for Alt) reach the
// program as the keystrokes of the IBM PC BIOS key table, and sequences that
// name no key reach it not at all. The probe program echoes each keystroke it
// takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/tmux_dialogue.h"
#include "tests/support/tmux_pane.h"

namespace tarnek {
namespace {

using testing::TmuxPane;

std::string echoed(TmuxPane& pane) {
    std::string text;
    const testing::PaneRows rows = pane.rows();
    for (std::size_t r = 1; r < rows.size(); ++r) text += testing::row_text(rows[r]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

struct KeyCase {
    std::string keys;      // tmux send-keys words
    std::string expected;  // what the program takes: BIOS codes, decimal
};

TEST(TerminalKeysScreen, TerminalKeysBecomeTheKeyTablesKeystrokes) {
    // Codes from the IBM PC BIOS keystroke table: character and scan code,
    // or 0 and the extended code.
    const std::vector<KeyCase> cases = {
        {"a", "<97>"},       {"A", "<65>"},         {"7", "<55>"},
        {"BSpace", "<8>"},   {"Tab", "<9>"},        {"BTab", "<0,15>"},  // Shift+Tab
        {"Enter", "<13>"},   {"Escape", "<27>"},    {"C-a", "<1>"},
        {"M-x", "<0,45>"},  // Alt+X: the scan code of X
        {"F1", "<0,59>"},    {"F10", "<0,68>"},     {"F12", "<0,134>"},
        {"S-F1", "<0,84>"},  {"C-F2", "<0,95>"},    {"Up", "<0,72>"},
        {"Left", "<0,75>"},  {"C-Left", "<0,115>"}, {"Home", "<0,71>"},
        {"NPage", "<0,81>"}, {"IC", "<0,82>"},      {"DC", "<0,83>"},
    };
    TmuxPane pane(TERMINAL_PROBE_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("keys:"));
    std::string expected;
    for (const KeyCase& c : cases) {
        pane.send_keys(c.keys);
        expected += c.expected;
        ASSERT_TRUE(pane.wait_until([&] { return echoed(pane) == expected; }))
            << c.keys << ": shown " << echoed(pane) << "\n expected " << expected;
    }
    pane.send_keys("C-c");
    EXPECT_EQ(pane.wait_for_status(), 130);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
}

TEST(TerminalKeysScreen, SequencesOfNoKeyTypeNothingWhateverTheTerminalIsCalled) {
    // tmux sends Ctrl+Left as CSI 1;5D, which the terminfo entries of screen,
    // vt100 and linux do not list; CSI 99~ is no key at all.
    for (const char* term : {"screen", "vt100", "linux"}) {
        TmuxPane pane(TERMINAL_PROBE_EXECUTABLE, "", term);
        ASSERT_TRUE(pane.wait_for("keys:")) << term;
        pane.send_keys("C-Left");
        pane.send_keys("-H 1b 5b 39 39 7e");
        pane.send_keys("7");
        ASSERT_TRUE(pane.wait_until([&] { return echoed(pane) == "<0,115><55>"; }))
            << term << ": shown " << echoed(pane);
        pane.send_keys("C-c");
        EXPECT_EQ(pane.wait_for_status(), 130) << term;
    }
}

TEST(TerminalKeysScreen, EndTypedAfterAnAnswerUnderXtermNamesTypesNothingIntoIt) {
    // tmux sends End as CSI 4~, which xterm-256color's terminfo does not list.
    TmuxPane pane(TARNEK_TERM_EXECUTABLE, "", "xterm-256color");
    const std::vector<std::string> answers = {"0.3", "0.1", "0.2", "60", "60", "1", "1"};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        ASSERT_TRUE(testing::waits_for_answer(pane, i)) << testing::prompt_rows[i];
        pane.type(answers[i]);
        if (i == 3) pane.send_keys("End");
        pane.send_keys("Enter");
    }
    // The worked example's power for n1 = 60 (n1 = 604 would give .946).
    EXPECT_TRUE(pane.wait_for("*** Estimated Power = .1809371 ***")) << pane.capture();
    const std::vector<std::string> text = testing::pane_text(pane);
    EXPECT_NE(std::find(text.begin(), text.end(), testing::prompt_rows[3] + " 60"), text.end())
        << pane.capture();
}

TEST(TerminalKeysScreen, CtrlSHoldsTheProgramAndTheNextKeyOnlyEndsThePause) {
    TmuxPane pane(TERMINAL_PROBE_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("keys:"));
    pane.send_keys("C-s");
    pane.send_keys("1");
    pane.send_keys("2");
    ASSERT_TRUE(pane.wait_until([&] { return echoed(pane) == "<50>"; })) << echoed(pane);
    pane.send_keys("C-c");
    EXPECT_EQ(pane.wait_for_status(), 130);
}

}  // namespace
}  // namespace tarnek
