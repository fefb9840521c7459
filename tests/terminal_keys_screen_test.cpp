// Terminal keys end to end: keys sent to a tmux pane as a terminal sends them
// (escape sequences that terminfo lists, control characters, ESC before a key
// for Alt) reach the program as the keystrokes of the IBM PC BIOS key table.
// The probe program echoes each keystroke it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(pane.wait_for_status(), 0);
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
}

TEST(TerminalKeysScreen, CtrlSHoldsTheProgramAndTheNextKeyOnlyEndsThePause) {
    TmuxPane pane(TERMINAL_PROBE_EXECUTABLE);
    ASSERT_TRUE(pane.wait_for("keys:"));
    pane.send_keys("C-s");
    pane.send_keys("1");
    pane.send_keys("2");
    ASSERT_TRUE(pane.wait_until([&] { return echoed(pane) == "<50>"; })) << echoed(pane);
    pane.send_keys("C-c");
    EXPECT_EQ(pane.wait_for_status(), 0);
}

}  // namespace
}  // namespace tarnek
