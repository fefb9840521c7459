// What the system knows about the modifier and lock keys, read at start-up and
// by the supervisor's lock-key refresh.
#pragma once

#include "platform/key_input.h"

namespace tarnek::platform {

// True while a modifier or lock key is physically held down; false for Pause
// and Break.
bool system_key_held(ControlKey key);

// True while a lock key (Caps, Num, Scroll) is toggled on; false for others.
bool system_lock_toggled(ControlKey key);

}  // namespace tarnek::platform
