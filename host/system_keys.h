// The bridge between what the system knows about the modifier and lock keys
// and held_keys of the key handlers.
#pragma once

namespace tarnek {

// Start-up: notes the toggle states of the lock keys that the window
// delivers, presses every key the system reports as held (Scroll Lock,
// Shifts, Ctrls, Alts), then presses each lock key that the window does not
// deliver (Num Lock on Windows) if it is toggled on.
void seed_held_keys();

// Supervisor thread: notes the toggle states of the lock keys that the window
// delivers; a change of one it does not deliver is replayed as a press when
// it came on and a release when it went off.
void refresh_lock_keys();

}  // namespace tarnek
