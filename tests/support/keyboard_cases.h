// The keystrokes that take_key gives for every key of a US keyboard, alone
// and with Shift, Ctrl and Alt, for the real-window keyboard test. Written out
// from the IBM PC BIOS keyboard codes (INT 16h keystrokes: a character, or 0
// and an extended code), with the program's own choices where it differs
// from them: Alt with Tab, Esc and Space gives nothing, and Alt+Enter switches
// the full screen.
#pragma once

#include <string>
#include <vector>

namespace tarnek::testing {

// What take_key gives for one key press, as the probe logs it.
struct Expected {
    enum class Kind { nothing, character, extended, not_typed };
    Kind kind = Kind::nothing;
    int code = 0;

    std::string log_line() const {
        return kind == Kind::character ? "key " + std::to_string(code)
                                       : "key 0 " + std::to_string(code);
    }
};
inline constexpr Expected nothing{};
// Taken by the program itself (Alt+F4, Alt+Enter) or by the desktop.
inline constexpr Expected not_typed{Expected::Kind::not_typed, 0};
inline constexpr Expected chr(int code) { return {Expected::Kind::character, code}; }
inline constexpr Expected ext(int scan) { return {Expected::Kind::extended, scan}; }

struct Case {
    std::string name;
    std::vector<std::string> chord;  // keysym names, held in order
    Expected expected;
};

// Every character key in six columns (plain, Shift, Ctrl, Alt, Ctrl+Shift,
// Alt+Shift), F1-F12 and the editing and arrow keys in four, and a few with
// the right-hand modifiers.
std::vector<Case> main_keyboard_cases();

// The keypad with Num Lock on or off, in four columns.
std::vector<Case> keypad_cases(bool num_lock);

}  // namespace tarnek::testing
