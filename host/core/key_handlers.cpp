// The key handlers: held keys, the keys that control the program, and the
// translation of every other key into a KeySlot.
#include "host/core/key_handlers.h"

#include <bitset>
#include <mutex>
#include <optional>

#include "console/key_buffer.h"
#include "console/run_control.h"
#include "host/core/key_table.h"

namespace tarnek {
namespace {

// held_keys: characters (of either kind) by code, special keys by scan code,
// control keys by their ControlKey number.
struct HeldKeys {
    std::bitset<256> characters;
    std::bitset<256> specials;
    std::bitset<16> controls;

    void set(KeyInput key, bool held) {
        switch (key.kind) {
            case KeyInput::Kind::character:
            case KeyInput::Kind::key_character:
                characters.set(key.code & 0xFFu, held);
                break;
            case KeyInput::Kind::special:
                specials.set(key.code >> 8, held);
                break;
            case KeyInput::Kind::control:
                controls.set(key.code & 0xFu, held);
                break;
        }
    }
    bool test(KeyInput key) const {
        switch (key.kind) {
            case KeyInput::Kind::character:
            case KeyInput::Kind::key_character:
                return characters.test(key.code & 0xFFu);
            case KeyInput::Kind::special:
                return specials.test(key.code >> 8);
            case KeyInput::Kind::control:
                return controls.test(key.code & 0xFu);
        }
        return false;
    }
    bool either_held(ControlKey left, ControlKey right) const {
        return test(KeyInput::control(left)) || test(KeyInput::control(right));
    }
};

// Process-wide state of the key handlers. The lock is the system's only lock:
// it serialises on_key_down and on_key_up (window thread, and the start-up
// seeding) and note_lock_state (start-up and the supervisor's lock-key
// refresh), and guards the other fields.
struct KeyHandlerState {
    std::mutex lock;
    HeldKeys held;
    FullScreenStep full_screen_step = nullptr;
};

KeyHandlerState& handler_state() {
    static KeyHandlerState* const state = new KeyHandlerState{};
    return *state;
}

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

Modifiers held_modifiers(const HeldKeys& held) {
    return Modifiers{held.either_held(ControlKey::left_shift, ControlKey::right_shift),
                     held.either_held(ControlKey::left_ctrl, ControlKey::right_ctrl),
                     held.either_held(ControlKey::left_alt, ControlKey::right_alt)};
}

bool is_control(KeyInput key, ControlKey which) { return key == KeyInput::control(which); }

// What the window system delivers, made into what the table lists: a
// delivered character 127 is Delete, and with Ctrl held 10 is Enter and 1-26
// are their letters. A key's own character needs nothing of this.
KeyInput table_key(KeyInput key, Modifiers modifiers) {
    if (key.kind == KeyInput::Kind::key_character) {
        return KeyInput::character(static_cast<std::uint8_t>(key.code));
    }
    if (key.kind != KeyInput::Kind::character) {
        return key;
    }
    if (key.code == character_code::del) {
        return KeyInput::special(special_key::del);
    }
    if (modifiers.ctrl && key.code == character_code::line_feed) {
        return KeyInput::character(character_code::enter);
    }
    if (modifiers.ctrl && key.code >= 1 && key.code <= 26) {
        const unsigned first = modifiers.shift ? unsigned{'A'} : unsigned{'a'};
        return KeyInput::character(static_cast<std::uint8_t>(first + key.code - 1u));
    }
    return key;
}

// Alt wins over Ctrl, Ctrl over Shift.
std::optional<KeySlot> translate(KeyInput key, Modifiers modifiers) {
    const bool is_character = key.kind == KeyInput::Kind::character;
    // Characters are below 256 and extended codes above, so one lookup serves.
    const KeyRow* row = is_character == (key.code < 256) ? find_key_row(key.code) : nullptr;
    if (row == nullptr) {
        if (is_character) {
            return KeySlot{static_cast<std::uint8_t>(key.code), 0};
        }
        return std::nullopt;
    }
    const std::uint16_t code = modifiers.alt     ? row->alt
                               : modifiers.ctrl  ? row->ctrl
                               : modifiers.shift ? row->shift
                                                 : row->none;
    if (code == 0) {
        return std::nullopt;
    }
    if (code < 256) {
        return KeySlot{static_cast<std::uint8_t>(code), row->scan};
    }
    return KeySlot{0, static_cast<std::uint8_t>(code >> 8)};
}

}  // namespace

void on_key_down(KeyInput key) {
    KeyHandlerState& state = handler_state();
    std::unique_lock guard(state.lock);
    RunControl& control = run_control();

    state.held.set(key, true);
    const Modifiers modifiers = held_modifiers(state.held);

    if (is_control(key, ControlKey::break_key) ||
        (modifiers.ctrl && is_control(key, ControlKey::scroll_lock))) {
        control.end_requested.store(1, std::memory_order_relaxed);
        return;
    }
    if (modifiers.alt && key == KeyInput::special(special_key::f4)) {
        control.end_requested.store(1, std::memory_order_relaxed);
        return;
    }
    if (is_control(key, ControlKey::pause) ||
        (modifiers.ctrl && is_control(key, ControlKey::num_lock))) {
        control.pause_flags.fetch_or(paused_bit, std::memory_order_relaxed);
        request_check(control);
        return;
    }
    if ((control.pause_flags.load(std::memory_order_relaxed) & paused_bit) != 0) {
        control.pause_flags.fetch_and(static_cast<std::uint8_t>(~paused_bit),
                                      std::memory_order_relaxed);
        return;
    }
    const KeyInput listed = table_key(key, modifiers);
    if (modifiers.alt && listed == KeyInput::character(character_code::enter)) {
        const FullScreenStep step = state.full_screen_step;
        guard.unlock();  // the windowing layer's call needs no key state
        if (step != nullptr) {
            step();
        }
        return;
    }
    if (key.kind == KeyInput::Kind::control) {
        return;  // modifiers and locks store nothing
    }
    if (const std::optional<KeySlot> slot = translate(listed, modifiers)) {
        push_key(*slot);
    }
}

void on_key_up(KeyInput key) {
    KeyHandlerState& state = handler_state();
    const std::lock_guard guard(state.lock);
    state.held.set(key, false);
}

bool key_is_held(KeyInput key) {
    KeyHandlerState& state = handler_state();
    const std::lock_guard guard(state.lock);
    return state.held.test(key);
}

void note_lock_state(ControlKey lock, bool on) {
    KeyHandlerState& state = handler_state();
    const std::lock_guard guard(state.lock);
    state.held.set(KeyInput::control(lock), on);
}

void set_full_screen_step(FullScreenStep step) {
    KeyHandlerState& state = handler_state();
    const std::lock_guard guard(state.lock);
    state.full_screen_step = step;
}

void reset_held_keys() {
    KeyHandlerState& state = handler_state();
    const std::lock_guard guard(state.lock);
    state.held = HeldKeys{};
}

}  // namespace tarnek
