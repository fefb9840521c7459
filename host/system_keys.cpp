#include "host/system_keys.h"

#include <array>

#include "host/key_handlers.h"
#include "platform/key_state.h"

namespace tarnek {

namespace {

// Pressed in this order when held at start-up, so that a Ctrl held then is
// known before anything that depends on it.
constexpr auto seeded_held_keys = std::to_array<ControlKey>({
    ControlKey::scroll_lock,
    ControlKey::left_shift,
    ControlKey::right_shift,
    ControlKey::left_ctrl,
    ControlKey::right_ctrl,
    ControlKey::left_alt,
    ControlKey::right_alt,
});

constexpr auto lock_keys = std::to_array<ControlKey>({
    ControlKey::scroll_lock,
    ControlKey::caps_lock,
    ControlKey::num_lock,
});

// A lock's toggle state is noted, never replayed as a press: a replayed Num
// Lock would pause the program with a Ctrl held, or end the pause that
// Ctrl+Num Lock itself had just begun.
void note_lock_states() {
    for (const ControlKey lock : lock_keys) {
        note_lock_state(lock, platform::system_lock_toggled(lock));
    }
}

}  // namespace

void seed_held_keys() {
    note_lock_states();
    for (const ControlKey key : seeded_held_keys) {
        if (platform::system_key_held(key)) on_key_down(KeyInput::control(key));
    }
}

void refresh_lock_keys() { note_lock_states(); }

}  // namespace tarnek
