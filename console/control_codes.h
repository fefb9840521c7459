// The character codes that act instead of being placed when printed, and that
// keys send for Enter, Backspace and Tab: one name for each, used by printing,
// numeric input and the key handlers alike.
#pragma once

#include <cstdint>

#include "platform/key_input.h"

namespace tarnek {

// The codes that keys send are the keys' own: Backspace, Tab, Ctrl+Enter's
// line feed, Enter's carriage return and Esc.
using character_code::backspace;
using character_code::escape;
using character_code::line_feed;
using character_code::tab;
inline constexpr std::uint8_t carriage_return = character_code::enter;

inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t home = 11;
inline constexpr std::uint8_t form_feed = 12;
inline constexpr std::uint8_t cursor_right = 28;
inline constexpr std::uint8_t cursor_left = 29;
inline constexpr std::uint8_t cursor_up = 30;
inline constexpr std::uint8_t cursor_down = 31;

// Tab stops: columns 9, 17, 25, ... for printing; numeric input's Tab owes
// spaces up to the next multiple of this.
inline constexpr int tab_width = 8;

}  // namespace tarnek
