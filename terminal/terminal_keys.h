// What a terminal key means for the key handlers: the window keystroke it
// stands for (a key of the key table and the modifiers the terminal reported
// with it), or one of the actions the terminal host takes itself.
//
// A terminal sends characters and escape sequences; the key decoder splits
// them into keys. These turn the keys into what the window system would have
// delivered, so that the same key handlers make the same KeyBuffer entries.
#pragma once

#include <cstdint>

#include "platform/key_input.h"

namespace tarnek {

struct HeldModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const HeldModifiers&, const HeldModifiers&) = default;
};

struct TerminalKey {
    enum class Action : std::uint8_t {
        none,         // nothing the program has a use for
        key,          // press `key` with `modifiers` held
        end_program,  // Ctrl+C, Break: ends the program as Ctrl+Break does
        pause,        // Ctrl+S: holds the program as Pause does
        suspend,      // Ctrl+Z: hands the terminal back to the shell
        resize,       // the terminal changed its size
    };
    Action action = Action::none;
    KeyInput key{};
    HeldModifiers modifiers{};
    friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// A character the terminal sent (Unicode); `after_escape` when it came right
// behind an Esc, which is how terminals send Alt with a key.
TerminalKey key_from_character(char32_t character, bool after_escape);

}  // namespace tarnek
