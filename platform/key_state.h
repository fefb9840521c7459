// What the system knows about the modifier and lock keys, read at start-up and
// by the supervisor's lock-key refresh.
#pragma once

#include <cstdint>

namespace tarnek::platform {

enum class SystemKey : std::uint8_t {
    scroll_lock,
    left_shift,
    right_shift,
    left_ctrl,
    right_ctrl,
    left_alt,
    right_alt,
    caps_lock,
    num_lock,
};

// True while the key is physically held down.
bool system_key_held(SystemKey key);

// True while a lock key (Caps, Num, Scroll) is toggled on; false for others.
bool system_lock_toggled(SystemKey key);

}  // namespace tarnek::platform
