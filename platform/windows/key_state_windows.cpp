// Modifier and lock key state on Windows: the asynchronous state for keys held
// down, the toggle bit of the key state for the lock keys.
#include <windows.h>

#include "platform/key_state.h"

namespace tarnek::platform {

namespace {

int virtual_key(ControlKey key) {
    switch (key) {
        case ControlKey::scroll_lock:
            return VK_SCROLL;
        case ControlKey::left_shift:
            return VK_LSHIFT;
        case ControlKey::right_shift:
            return VK_RSHIFT;
        case ControlKey::left_ctrl:
            return VK_LCONTROL;
        case ControlKey::right_ctrl:
            return VK_RCONTROL;
        case ControlKey::left_alt:
            return VK_LMENU;
        case ControlKey::right_alt:
            return VK_RMENU;
        case ControlKey::caps_lock:
            return VK_CAPITAL;
        case ControlKey::num_lock:
            return VK_NUMLOCK;
        case ControlKey::pause:
        case ControlKey::break_key:
            break;  // no state of their own
    }
    return 0;
}

bool is_lock_key(ControlKey key) {
    return key == ControlKey::scroll_lock || key == ControlKey::caps_lock ||
           key == ControlKey::num_lock;
}

}  // namespace

bool system_key_held(ControlKey key) {
    // The sign bit of the result is set while the key is down.
    return GetAsyncKeyState(virtual_key(key)) < 0;
}

bool system_lock_toggled(ControlKey key) {
    if (!is_lock_key(key)) return false;
    return (GetKeyState(virtual_key(key)) & 1) != 0;
}

}  // namespace tarnek::platform
