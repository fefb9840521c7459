// The characters a terminal sends as the key handlers take them: the codes
// are the IBM PC BIOS keystrokes of the key table, ESC before a key is Alt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/terminal_keys.h"

namespace tarnek {
namespace {

using Action = TerminalKey::Action;

// HeldModifiers is filled by position: the second flag is Ctrl and the third Alt, so a swapped
// value would still compile and change what the rows below expect.
constexpr HeldModifiers none{};
constexpr HeldModifiers ctrl{false, true, false};
constexpr HeldModifiers alt{false, false, true};

TerminalKey character_key(std::uint8_t c, HeldModifiers m = none) {
    return {Action::key, KeyInput::character(c), m};
}
// Key and modifiers stay empty, so a row with a host action also requires that no keystroke comes
// along with it.
TerminalKey action(Action a) { return {a, {}, {}}; }

struct CharacterCase {
    std::string name;
    char32_t character;
    bool after_escape;
    TerminalKey expected;
};

TEST(TerminalKeys, CharactersBecomeKeystrokesOrTheHostsOwnActions) {
    // Control codes split three ways. 8, 9, 13 and 27 are keys of their own and carry no Ctrl; 1
    // keeps its code and gains Ctrl; 28 and 31 become the character 64 higher, 92 for the
    // backslash and 95 for the underscore, with Ctrl. Codes 3, 19 and 26 give actions instead of
    // keys.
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

}  // namespace
}  // namespace tarnek
