#include "terminal/terminal_keys.h"

#include <array>

#include "console/control_codes.h"
#include "terminal/cp437_unicode.h"

namespace tarnek {

namespace {

using Action = TerminalKey::Action;

constexpr TerminalKey press(KeyInput key, HeldModifiers modifiers = {}) {
    return TerminalKey{Action::key, key, modifiers};
}
constexpr TerminalKey act(Action action) { return TerminalKey{action, {}, {}}; }

constexpr HeldModifiers alt{false, false, true};

// The control characters the host acts on itself: Ctrl+C, Ctrl+S, Ctrl+Z.
constexpr char32_t ctrl_c = 3;
constexpr char32_t ctrl_s = 19;
constexpr char32_t ctrl_z = 26;

// Codes 28-31 (and 0) are Ctrl with a punctuation key; the key table lists
// them under that key's Ctrl column.
constexpr std::array<char, 5> ctrl_punctuation{{'@', '\\', ']', '^', '_'}};

KeyInput character(char32_t c) { return KeyInput::character(static_cast<std::uint8_t>(c)); }

// The code page 437 code of a character, 0 when the page has none.
std::uint8_t cp437_code(char32_t c) {
    for (std::size_t code = 1; code < cp437_unicode.size(); ++code) {
        if (cp437_unicode[code] == c) return static_cast<std::uint8_t>(code);
    }
    return 0;
}

}  // namespace

TerminalKey key_from_character(char32_t c, bool after_escape) {
    const HeldModifiers with = after_escape ? alt : HeldModifiers{};
    switch (c) {
        case ctrl_c:
            return act(Action::end_program);
        case ctrl_s:
            return act(Action::pause);
        case ctrl_z:
            return act(Action::suspend);
        case backspace:
        case character_code::del:
            return press(character(backspace), with);
        case tab:
        case carriage_return:
        case escape:
            return press(character(c), with);
        case line_feed:  // Ctrl+Enter
            return press(character(line_feed), HeldModifiers{false, true, after_escape});
        default:
            break;
    }
    if (c >= 1 && c <= 26) return press(character(c), HeldModifiers{false, true, after_escape});
    if (c == 0 || (c >= 28 && c <= 31)) {
        const char key = ctrl_punctuation[c == 0 ? 0 : c - 27];
        return press(character(static_cast<char32_t>(key)),
                     HeldModifiers{false, true, after_escape});
    }
    if (c < 127) return press(character(c), with);
    const std::uint8_t code = cp437_code(c);
    return code == 0 ? act(Action::none) : press(KeyInput::character(code), with);
}

}  // namespace tarnek
