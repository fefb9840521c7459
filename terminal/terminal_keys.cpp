#include "terminal/terminal_keys.h"

#include <curses.h>

#include <array>
#include <string>

#include "terminal/cp437_unicode.h"
#include "terminal/terminfo.h"

namespace tarnek {

namespace {

using Action = TerminalKey::Action;

constexpr TerminalKey press(KeyInput key, HeldModifiers modifiers = {}) {
    return TerminalKey{Action::key, key, modifiers};
}
constexpr TerminalKey act(Action action) { return TerminalKey{action, {}, {}}; }

constexpr HeldModifiers shift{true, false, false};
constexpr HeldModifiers ctrl{false, true, false};
constexpr HeldModifiers alt{false, false, true};

constexpr char32_t ctrl_c = 3;
constexpr char32_t ctrl_s = 19;
constexpr char32_t ctrl_z = 26;
constexpr char32_t backspace = 8;
constexpr char32_t tab = 9;
constexpr char32_t line_feed = 10;
constexpr char32_t enter = 13;
constexpr char32_t escape = 27;
constexpr char32_t del = 127;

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

struct CursesKeyRow {
    int code;
    std::uint16_t special;
    HeldModifiers modifiers;
};

// curses' own codes for the arrow and editing keys, plain and shifted.
constexpr std::array<CursesKeyRow, 20> curses_special_keys{{
    {KEY_UP, special_key::up, {}},
    {KEY_DOWN, special_key::down, {}},
    {KEY_LEFT, special_key::left, {}},
    {KEY_RIGHT, special_key::right, {}},
    {KEY_HOME, special_key::home, {}},
    {KEY_END, special_key::end, {}},
    {KEY_PPAGE, special_key::page_up, {}},
    {KEY_NPAGE, special_key::page_down, {}},
    {KEY_IC, special_key::insert, {}},
    {KEY_DC, special_key::del, {}},
    {KEY_SR, special_key::up, shift},
    {KEY_SF, special_key::down, shift},
    {KEY_SLEFT, special_key::left, shift},
    {KEY_SRIGHT, special_key::right, shift},
    {KEY_SHOME, special_key::home, shift},
    {KEY_SEND, special_key::end, shift},
    {KEY_SPREVIOUS, special_key::page_up, shift},
    {KEY_SNEXT, special_key::page_down, shift},
    {KEY_SIC, special_key::insert, shift},
    {KEY_SDC, special_key::del, shift},
}};

// terminfo's extended names of the modified keys, and the xterm convention
// for the digit after the name: 2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl,
// 6 Ctrl+Shift, 7 Ctrl+Alt, 8 all three.
struct NamedKey {
    const char* name;
    std::uint16_t special;
};
constexpr std::array<NamedKey, 10> named_keys{{
    {"kUP", special_key::up},
    {"kDN", special_key::down},
    {"kLFT", special_key::left},
    {"kRIT", special_key::right},
    {"kHOM", special_key::home},
    {"kEND", special_key::end},
    {"kPRV", special_key::page_up},
    {"kNXT", special_key::page_down},
    {"kIC", special_key::insert},
    {"kDC", special_key::del},
}};

constexpr HeldModifiers modifiers_of_digit(int digit) {
    const int bits = digit - 1;
    return HeldModifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

// F1-F12 are 0x3B00-0x4400, 0x8500, 0x8600.
constexpr std::uint16_t function_key(int n) {
    return n <= 10 ? static_cast<std::uint16_t>(special_key::f1 + (n - 1) * 0x100)
                   : (n == 11 ? special_key::f11 : special_key::f12);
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
        case del:
            return press(character(backspace), with);
        case tab:
        case enter:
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

TerminalKey key_from_curses(int code, const std::vector<ModifiedKey>& modified_keys) {
    switch (code) {
        case KEY_BACKSPACE:
            return press(character(backspace));
        case KEY_ENTER:
            return press(character(enter));
        case KEY_BTAB:
            return press(character(tab), shift);
        case KEY_BREAK:
            return act(Action::end_program);
        case KEY_SUSPEND:
            return act(Action::suspend);
        case KEY_RESIZE:
            return act(Action::resize);
        default:
            break;
    }
    // F13 and up are the function keys with modifiers, twelve per set.
    if (code >= KEY_F(1) && code <= KEY_F(63)) {
        constexpr std::array<HeldModifiers, 6> sets{
            {{}, shift, ctrl, {true, true, false}, alt, {true, false, true}}};
        const int index = code - KEY_F(1);
        return press(KeyInput::special(function_key(index % 12 + 1)),
                     sets[static_cast<std::size_t>(index / 12)]);
    }
    for (const CursesKeyRow& row : curses_special_keys) {
        if (row.code == code) return press(KeyInput::special(row.special), row.modifiers);
    }
    for (const ModifiedKey& key : modified_keys) {
        if (key.code == code) return press(KeyInput::special(key.special), key.modifiers);
    }
    return act(Action::none);
}

std::vector<ModifiedKey> find_modified_keys() {
    std::vector<ModifiedKey> keys;
    for (const NamedKey& named : named_keys) {
        for (int digit = 2; digit <= 8; ++digit) {
            const std::string name = named.name + std::to_string(digit);
            const std::string sequence = terminfo_string(name.c_str());
            if (sequence.empty()) continue;
            const int code = key_defined(sequence.c_str());
            if (code > 0) keys.push_back({code, named.special, modifiers_of_digit(digit)});
        }
    }
    return keys;
}

}  // namespace tarnek
