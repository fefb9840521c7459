// Terminal keys as the key handlers take them, and what they leave in the
// KeyBuffer: the codes are the IBM PC BIOS keystrokes of the key table, the
// terminal side follows the xterm conventions that terminfo describes
// (kf13-kf24 Shift+F1-F12, kf25-kf36 Ctrl+F1-F12, ESC before a key for Alt).
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/terminal_keys.h"

namespace tarnek {
namespace {

using Action = TerminalKey::Action;

constexpr HeldModifiers none{};
constexpr HeldModifiers shift{true, false, false};
constexpr HeldModifiers ctrl{false, true, false};
constexpr HeldModifiers alt{false, false, true};

TerminalKey character_key(std::uint8_t c, HeldModifiers m = none) {
    return {Action::key, KeyInput::character(c), m};
}
TerminalKey special(std::uint16_t code, HeldModifiers m = none) {
    return {Action::key, KeyInput::special(code), m};
}
TerminalKey action(Action a) { return {a, {}, {}}; }

struct CharacterCase {
    std::string name;
    char32_t character;
    bool after_escape;
    TerminalKey expected;
};

TEST(TerminalKeys, CharactersBecomeKeystrokesOrTheHostsOwnActions) {
    const std::vector<CharacterCase> cases = {
        {"digit", '7', false, character_key('7')},
        {"Enter (CR)", 13, false, character_key(13)},
        {"Ctrl+Enter (LF)", 10, false, character_key(10, ctrl)},
        {"Backspace as DEL", 127, false, character_key(8)},
        {"Backspace as ^H", 8, false, character_key(8)},
        {"Tab", 9, false, character_key(9)},
        {"Esc alone", 27, false, character_key(27)},
        {"Ctrl+A", 1, false, character_key(1, ctrl)},
        {"Ctrl+backslash", 28, false, character_key('\\', ctrl)},
        {"Ctrl+minus", 31, false, character_key('_', ctrl)},
        {"Alt+x", 'x', true, character_key('x', alt)},
        {"e acute is code page 437 130", U'\u00e9', false, character_key(130)},
        {"a character the page lacks", U'\u20ac', false, action(Action::none)},
        {"Ctrl+C ends", 3, false, action(Action::end_program)},
        {"Ctrl+S pauses", 19, false, action(Action::pause)},
        {"Ctrl+Z suspends", 26, false, action(Action::suspend)},
    };
    for (const CharacterCase& c : cases) {
        EXPECT_EQ(key_from_character(c.character, c.after_escape), c.expected) << c.name;
    }
}

struct CursesCase {
    std::string name;
    int code;
    TerminalKey expected;
};

TEST(TerminalKeys, CursesKeysBecomeSpecialKeysWithTheirModifiers) {
    const std::vector<ModifiedKey> modified = {{1001, special_key::left, ctrl}};
    const std::vector<CursesCase> cases = {
        {"F1", KEY_F(1), special(0x3B00)},
        {"F10", KEY_F(10), special(0x4400)},
        {"F12", KEY_F(12), special(0x8600)},
        {"Shift+F1 (kf13)", KEY_F(13), special(0x3B00, shift)},
        {"Ctrl+F2 (kf26)", KEY_F(26), special(0x3C00, ctrl)},
        {"Alt+F4 (kf52)", KEY_F(52), special(0x3E00, alt)},
        {"Up", KEY_UP, special(0x4800)},
        {"Delete", KEY_DC, special(0x5300)},
        {"Page Down", KEY_NPAGE, special(0x5100)},
        {"Shift+Left", KEY_SLEFT, special(0x4B00, shift)},
        {"Shift+Tab", KEY_BTAB, character_key(9, shift)},
        {"keypad Backspace", KEY_BACKSPACE, character_key(8)},
        {"keypad Enter", KEY_ENTER, character_key(13)},
        {"terminfo's Ctrl+Left", 1001, special(0x4B00, ctrl)},
        {"Break", KEY_BREAK, action(Action::end_program)},
        {"resize", KEY_RESIZE, action(Action::resize)},
        {"mouse", KEY_MOUSE, action(Action::none)},
    };
    for (const CursesCase& c : cases) {
        EXPECT_EQ(key_from_curses(c.code, modified), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tarnek
