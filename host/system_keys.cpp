#include "host/system_keys.h"

#include <array>

#include "host/key_handlers.h"
#include "platform/key_state.h"

namespace tarnek {

namespace {

using platform::SystemKey;

struct KeyPair {
    SystemKey system;
    ControlKey control;
};

// Seeded in this order, so that a Ctrl held at start-up is known before Caps
// and Num Lock arrive.
constexpr std::array<KeyPair, 7> seeded_held_keys{{
    {SystemKey::scroll_lock, ControlKey::scroll_lock},
    {SystemKey::left_shift, ControlKey::left_shift},
    {SystemKey::right_shift, ControlKey::right_shift},
    {SystemKey::left_ctrl, ControlKey::left_ctrl},
    {SystemKey::right_ctrl, ControlKey::right_ctrl},
    {SystemKey::left_alt, ControlKey::left_alt},
    {SystemKey::right_alt, ControlKey::right_alt},
}};

constexpr std::array<KeyPair, 2> toggled_lock_keys{{
    {SystemKey::caps_lock, ControlKey::caps_lock},
    {SystemKey::num_lock, ControlKey::num_lock},
}};

}  // namespace

void seed_held_keys() {
    note_scroll_lock(platform::system_lock_toggled(SystemKey::scroll_lock));
    for (const KeyPair& key : seeded_held_keys) {
        if (platform::system_key_held(key.system)) on_key_down(KeyInput::control(key.control));
    }
    for (const KeyPair& key : toggled_lock_keys) {
        if (platform::system_lock_toggled(key.system)) on_key_down(KeyInput::control(key.control));
    }
}

void refresh_lock_keys() {
    note_scroll_lock(platform::system_lock_toggled(SystemKey::scroll_lock));
    for (const KeyPair& key : toggled_lock_keys) {
        const KeyInput input = KeyInput::control(key.control);
        const bool on = platform::system_lock_toggled(key.system);
        if (on == key_is_held(input)) continue;
        if (on) {
            on_key_down(input);
        } else {
            on_key_up(input);
        }
    }
}

}  // namespace tarnek
