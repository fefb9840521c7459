// The bridge between what the system knows about the modifier and lock keys
// and held_keys of the key handlers.
#pragma once

namespace tarnek {

// Start-up: notes the toggle states of Scroll, Caps and Num Lock, then
// presses every key the system reports as held (Scroll Lock, Shifts, Ctrls,
// Alts).
void seed_held_keys();

// Supervisor thread: notes the toggle states of Scroll, Caps and Num Lock.
void refresh_lock_keys();

}  // namespace tarnek
