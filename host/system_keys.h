// The bridge between what the system knows about the modifier and lock keys
// and held_keys of the key handlers.
#pragma once

namespace tarnek {

// Start-up: notes Scroll Lock, then presses every key the system reports as
// held (Scroll Lock, Shifts, Ctrls, Alts) and the lock keys toggled on (Caps
// Lock, Num Lock).
void seed_held_keys();

// Supervisor thread: notes Scroll Lock, and for Caps Lock and Num Lock whose
// toggle no longer matches held_keys, presses or releases the key.
void refresh_lock_keys();

}  // namespace tarnek
