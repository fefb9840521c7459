// The key handlers: every key press and release of the window goes through
// them. They keep held_keys, act on the keys that control the program (Pause,
// Ctrl+Break, Alt+F4, Alt+Enter) and push every other key into the KeyBuffer.
//
// One lock serialises all calls; they come from the window thread, from the
// start-up seeding of held keys, and from the supervisor's lock-key refresh
// (which notes lock states, and replays the toggles of a lock key the window
// does not deliver).
#pragma once

#include "platform/key_input.h"

namespace tarnek {

void on_key_down(KeyInput key);
void on_key_up(KeyInput key);

// Whether held_keys holds the key (a lock key is held while toggled on).
bool key_is_held(KeyInput key);

// Records in held_keys whether a lock key (Scroll, Caps, Num Lock) is toggled
// on, as start-up and the supervisor's refresh read it from the system. It is
// not a key press: it neither pauses nor ends a pause, and stores nothing.
void note_lock_state(ControlKey lock, bool on);

// What Alt+Enter does: the host's step to the next full-screen mode. Until it
// is set, Alt+Enter does nothing.
using FullScreenStep = void (*)();
void set_full_screen_step(FullScreenStep step);

// Empties held_keys; for tests.
void reset_held_keys();

}  // namespace tarnek
