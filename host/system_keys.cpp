#include "host/system_keys.h"

#include <array>

#include "host/core/key_handlers.h"
#include "platform/key_state.h"
#include "platform/window_keys.h"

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

// Whether a lock's toggle is replayed as a press (on) or a release (off). A
// lock that the window delivers itself is only noted: replayed, its press
// would come twice, and the second would end the pause that Ctrl+Num Lock has
// just begun. Where the window does not deliver it (Num Lock on Windows), the
// replay is the only way it reaches the key handlers. Scroll Lock is always
// only noted.
bool replays(ControlKey lock) {
    return lock != ControlKey::scroll_lock && !platform::window_delivers_lock_key(lock);
}

void note_delivered_lock_states() {
    for (const ControlKey lock : lock_keys) {
        if (!replays(lock)) note_lock_state(lock, platform::system_lock_toggled(lock));
    }
}

}  // namespace

void seed_held_keys() {
    note_delivered_lock_states();
    for (const ControlKey key : seeded_held_keys) {
        if (platform::system_key_held(key)) on_key_down(KeyInput::control(key));
    }
    for (const ControlKey lock : lock_keys) {
        if (replays(lock) && platform::system_lock_toggled(lock)) {
            on_key_down(KeyInput::control(lock));
        }
    }
}

void refresh_lock_keys() {
    note_delivered_lock_states();
    for (const ControlKey lock : lock_keys) {
        if (!replays(lock)) continue;
        // Only this thread changes a replayed lock's place in held_keys.
        const KeyInput key = KeyInput::control(lock);
        const bool on = platform::system_lock_toggled(lock);
        if (on == key_is_held(key)) continue;
        if (on) {
            on_key_down(key);
        } else {
            on_key_up(key);
        }
    }
}

}  // namespace tarnek
