#include "terminal/key_decoder.h"

#include <termkey.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "console/control_codes.h"
#include "terminal/sequence_screen.h"

namespace tarnek {

namespace {

using Action = TerminalKey::Action;

constexpr TerminalKey no_key{};

TerminalKey press(std::uint16_t special, HeldModifiers modifiers) {
    return TerminalKey{Action::key, KeyInput::special(special), modifiers};
}

HeldModifiers modifiers_of(const TermKeyKey& key) {
    return HeldModifiers{(key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0,
                         (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0,
                         (key.modifiers & TERMKEY_KEYMOD_ALT) != 0};
}

// The control code a terminal sends for Ctrl with a character, as libtermkey
// reports it (Ctrl+A as Ctrl with 'a'); 0 also for Ctrl+Space and Ctrl+@, and
// -1 for a combination no control code stands for.
constexpr long control_code(long codepoint) {
    if (codepoint >= 'a' && codepoint <= 'z') return codepoint - 'a' + 1;
    switch (codepoint) {
        case ' ':
        case '@':
            return 0;
        case '\\':
        case ']':
        case '^':
        case '_':
            return codepoint - '@';
        default:
            return -1;
    }
}

using SymbolNumber = std::underlying_type_t<TermKeySym>;

// libtermkey can hand back a symbol field it never wrote (found by fuzzing
// with unknown CSI sequences); read as an enum such a value is undefined, so
// the field is read as its number and matched against the known symbols.
SymbolNumber symbol_number(const TermKeyKey& key) {
    SymbolNumber number = 0;
    std::memcpy(&number, &key.code.sym, sizeof number);
    return number;
}

constexpr SymbolNumber number_of(TermKeySym symbol) { return static_cast<SymbolNumber>(symbol); }

struct SymbolRow {
    TermKeySym symbol;
    std::uint16_t special;
};

// The arrow and editing keys. Find and Select are the VT220 keypad's names for
// the keys in the places of Home and End, which the Linux console, screen and
// tmux send as ESC [ 1 ~ and ESC [ 4 ~.
constexpr std::array<SymbolRow, 12> special_symbols{{
    {TERMKEY_SYM_UP, special_key::up},
    {TERMKEY_SYM_DOWN, special_key::down},
    {TERMKEY_SYM_LEFT, special_key::left},
    {TERMKEY_SYM_RIGHT, special_key::right},
    {TERMKEY_SYM_HOME, special_key::home},
    {TERMKEY_SYM_FIND, special_key::home},
    {TERMKEY_SYM_END, special_key::end},
    {TERMKEY_SYM_SELECT, special_key::end},
    {TERMKEY_SYM_PAGEUP, special_key::page_up},
    {TERMKEY_SYM_PAGEDOWN, special_key::page_down},
    {TERMKEY_SYM_INSERT, special_key::insert},
    {TERMKEY_SYM_DELETE, special_key::del},
}};

TerminalKey key_from_symbol(const TermKeyKey& key) {
    const HeldModifiers modifiers = modifiers_of(key);
    const SymbolNumber symbol = symbol_number(key);
    switch (symbol) {
        case number_of(TERMKEY_SYM_BACKSPACE):
            return key_from_character(backspace, modifiers.alt);
        case number_of(TERMKEY_SYM_TAB):
            if (modifiers.shift) {
                return TerminalKey{Action::key, KeyInput::character(tab), HeldModifiers{true}};
            }
            return key_from_character(tab, modifiers.alt);
        case number_of(TERMKEY_SYM_ENTER):
        case number_of(TERMKEY_SYM_KPENTER):
            return key_from_character(carriage_return, modifiers.alt);
        case number_of(TERMKEY_SYM_ESCAPE):
            return key_from_character(character_code::escape, modifiers.alt);
        case number_of(TERMKEY_SYM_SPACE):
            return key_from_character(' ', modifiers.alt);
        case number_of(TERMKEY_SYM_DEL):
            return key_from_character(character_code::del, modifiers.alt);
        default:
            break;
    }
    for (const SymbolRow& row : special_symbols) {
        if (number_of(row.symbol) == symbol) return press(row.special, modifiers);
    }
    return no_key;
}

// F1-F12 are 0x3B00-0x4400, 0x8500, 0x8600.
constexpr std::uint16_t function_key(int n) {
    return n <= 10 ? static_cast<std::uint16_t>(special_key::f1 + (n - 1) * 0x100)
                   : (n == 11 ? special_key::f11 : special_key::f12);
}

// terminfo lists F13 and up as the function keys with modifiers, twelve per
// set (kf13 Shift+F1, kf25 Ctrl+F1, ...); the CSI forms carry them as
// modifiers of F1-F12.
TerminalKey key_from_function(const TermKeyKey& key) {
    constexpr std::array<HeldModifiers, 6> sets{{{},
                                                 {true, false, false},
                                                 {false, true, false},
                                                 {true, true, false},
                                                 {false, false, true},
                                                 {true, false, true}}};
    const int number = key.code.number;
    if (number < 1 || number > static_cast<int>(sets.size()) * 12) return no_key;
    HeldModifiers modifiers = sets[static_cast<std::size_t>((number - 1) / 12)];
    const HeldModifiers reported = modifiers_of(key);
    modifiers.shift = modifiers.shift || reported.shift;
    modifiers.ctrl = modifiers.ctrl || reported.ctrl;
    modifiers.alt = modifiers.alt || reported.alt;
    return press(function_key((number - 1) % 12 + 1), modifiers);
}

TerminalKey key_from_termkey(const TermKeyKey& key) {
    switch (key.type) {
        case TERMKEY_TYPE_UNICODE: {
            const bool alt = (key.modifiers & TERMKEY_KEYMOD_ALT) != 0;
            if ((key.modifiers & TERMKEY_KEYMOD_CTRL) == 0) {
                return key_from_character(static_cast<char32_t>(key.code.codepoint), alt);
            }
            const long code = control_code(key.code.codepoint);
            return code < 0 ? no_key : key_from_character(static_cast<char32_t>(code), alt);
        }
        case TERMKEY_TYPE_KEYSYM:
            return key_from_symbol(key);
        case TERMKEY_TYPE_FUNCTION:
            return key_from_function(key);
        default:
            // Mouse and position reports, mode reports, DCS and OSC strings,
            // CSI sequences of no known key: dropped whole.
            return no_key;
    }
}

}  // namespace

struct KeyDecoder::Library {
    explicit Library(bool utf8) : screen(utf8) {}
    SequenceScreen screen;
    std::string passed;  // screened bytes libtermkey has not taken yet
    TermKey* keys = nullptr;
    ~Library() {
        if (keys != nullptr) termkey_destroy(keys);
    }
};

KeyDecoder::KeyDecoder(const std::string& term, bool utf8)
    : library_(std::make_unique<Library>(utf8)) {
    const int flags = TERMKEY_FLAG_CONVERTKP | (utf8 ? TERMKEY_FLAG_UTF8 : TERMKEY_FLAG_RAW);
    library_->keys = termkey_new_abstract(term.c_str(), flags);
    if (library_->keys == nullptr) throw std::runtime_error("libtermkey could not start");
}

KeyDecoder::~KeyDecoder() = default;

// Hands libtermkey what it has room for.
void KeyDecoder::feed_library() {
    std::string& passed = library_->passed;
    if (passed.empty()) return;
    const std::size_t taken = termkey_push_bytes(library_->keys, passed.data(), passed.size());
    if (taken == static_cast<std::size_t>(-1)) return;  // its buffer is full
    passed.erase(0, taken);
}

std::size_t KeyDecoder::push(std::string_view bytes) {
    std::size_t taken = 0;
    while (taken < bytes.size() && library_->passed.size() < max_passed) {
        library_->screen.take(bytes[taken], library_->passed);
        ++taken;
    }
    feed_library();
    waiting_ = library_->screen.holding() || !library_->passed.empty();
    return taken;
}

std::optional<TerminalKey> KeyDecoder::next(bool force) {
    if (force) library_->screen.flush(library_->passed);
    for (;;) {
        feed_library();
        TermKeyKey key{};
        const TermKeyResult result = force ? termkey_getkey_force(library_->keys, &key)
                                           : termkey_getkey(library_->keys, &key);
        waiting_ = result == TERMKEY_RES_AGAIN || library_->screen.holding();
        if (result != TERMKEY_RES_KEY) {
            // Room freed by keys taken: what is still passed goes on first.
            if (!library_->passed.empty() && result != TERMKEY_RES_AGAIN) continue;
            return std::nullopt;
        }
        const TerminalKey decoded = key_from_termkey(key);
        if (decoded.action != Action::none) return decoded;
    }
}

}  // namespace tarnek
