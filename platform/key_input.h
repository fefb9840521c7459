// The one key vocabulary of the program: a key as the window system delivers
// it — a character, a special key without a character, or one of the
// modifier, lock, Pause and Break keys. The platform reads keys and key state
// in these terms, and the key handlers take them.
#pragma once

#include <cstdint>

namespace tarnek {

// The keys that carry no character and no extended code.
enum class ControlKey : std::uint8_t {
    left_shift,
    right_shift,
    left_ctrl,
    right_ctrl,
    left_alt,
    right_alt,
    caps_lock,
    num_lock,
    scroll_lock,
    pause,
    break_key,
};

struct KeyInput {
    enum class Kind : std::uint8_t {
        // A character as a character callback delivers it: with Ctrl held
        // the letters arrive as 1-26, Enter as 10 and Backspace as 127.
        character,
        // The character of a key with Shift and the locks applied, before
        // Ctrl acts on it (read from the key itself, as on X11).
        key_character,
        // The extended code of a key without a character.
        special,
        // A ControlKey.
        control,
    };
    Kind kind = Kind::character;
    // character, key_character: 1-255; special: the extended code in the
    // BIOS convention (scan code x 256, e.g. 0x4B00 for Left); control: a
    // ControlKey.
    std::uint16_t code = 0;

    static constexpr KeyInput character(std::uint8_t c) { return {Kind::character, c}; }
    static constexpr KeyInput key_character(std::uint8_t c) { return {Kind::key_character, c}; }
    static constexpr KeyInput special(std::uint16_t extended) { return {Kind::special, extended}; }
    static constexpr KeyInput control(ControlKey key) {
        return {Kind::control, static_cast<std::uint16_t>(key)};
    }
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// Character codes of the keys that deliver control characters.
namespace character_code {
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t line_feed = 10;  // Ctrl+Enter, as Windows delivers it
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t del = 127;  // Delete, and Ctrl+Backspace on Windows
}  // namespace character_code

// Extended codes of the special keys: scan code x 256.
namespace special_key {
constexpr std::uint16_t extended(unsigned scan) { return static_cast<std::uint16_t>(scan * 256u); }
inline constexpr std::uint16_t f1 = extended(0x3B);
inline constexpr std::uint16_t f2 = extended(0x3C);
inline constexpr std::uint16_t f3 = extended(0x3D);
inline constexpr std::uint16_t f4 = extended(0x3E);
inline constexpr std::uint16_t f5 = extended(0x3F);
inline constexpr std::uint16_t f6 = extended(0x40);
inline constexpr std::uint16_t f7 = extended(0x41);
inline constexpr std::uint16_t f8 = extended(0x42);
inline constexpr std::uint16_t f9 = extended(0x43);
inline constexpr std::uint16_t f10 = extended(0x44);
inline constexpr std::uint16_t f11 = extended(0x85);
inline constexpr std::uint16_t f12 = extended(0x86);
inline constexpr std::uint16_t home = extended(0x47);
inline constexpr std::uint16_t up = extended(0x48);
inline constexpr std::uint16_t page_up = extended(0x49);
inline constexpr std::uint16_t left = extended(0x4B);
inline constexpr std::uint16_t right = extended(0x4D);
inline constexpr std::uint16_t end = extended(0x4F);
inline constexpr std::uint16_t down = extended(0x50);
inline constexpr std::uint16_t page_down = extended(0x51);
inline constexpr std::uint16_t insert = extended(0x52);
inline constexpr std::uint16_t del = extended(0x53);
}  // namespace special_key

}  // namespace tarnek
