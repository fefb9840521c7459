// A key as the window system delivers it: a character, a special key, or one
// of the modifier, lock, Pause and Break keys that carry no character.
#pragma once

#include <cstdint>

namespace tarnek {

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
    enum class Kind : std::uint8_t { character, special, control };
    Kind kind = Kind::character;
    // character: 1-255, already shifted; special: the extended code in the
    // BIOS convention (scan code x 256, e.g. 0x4B00 for Left); control: a
    // ControlKey.
    std::uint16_t code = 0;

    static constexpr KeyInput character(std::uint8_t c) { return {Kind::character, c}; }
    static constexpr KeyInput special(std::uint16_t extended) { return {Kind::special, extended}; }
    static constexpr KeyInput control(ControlKey key) {
        return {Kind::control, static_cast<std::uint16_t>(key)};
    }
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// Extended codes of the special keys.
namespace special_key {
inline constexpr std::uint16_t f1 = 0x3B00;  // F1-F10 are 0x3B00-0x4400
inline constexpr std::uint16_t f10 = 0x4400;
inline constexpr std::uint16_t f11 = 0x8500;
inline constexpr std::uint16_t f12 = 0x8600;
inline constexpr std::uint16_t up = 0x4800;
inline constexpr std::uint16_t left = 0x4B00;
inline constexpr std::uint16_t right = 0x4D00;
inline constexpr std::uint16_t down = 0x5000;
inline constexpr std::uint16_t home = 0x4700;
inline constexpr std::uint16_t end = 0x4F00;
inline constexpr std::uint16_t page_up = 0x4900;
inline constexpr std::uint16_t page_down = 0x5100;
inline constexpr std::uint16_t insert = 0x5200;
inline constexpr std::uint16_t del = 0x5300;
}  // namespace special_key

}  // namespace tarnek
