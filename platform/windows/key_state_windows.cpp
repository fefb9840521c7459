// Modifier and lock key state on Windows: the asynchronous state for keys held
// down, the toggle bit of the key state for the lock keys.
#include <windows.h>

#include "platform/key_state.h"

namespace tarnek::platform {

namespace {

int virtual_key(SystemKey key) {
    switch (key) {
        case SystemKey::scroll_lock:
            return VK_SCROLL;
        case SystemKey::left_shift:
            return VK_LSHIFT;
        case SystemKey::right_shift:
            return VK_RSHIFT;
        case SystemKey::left_ctrl:
            return VK_LCONTROL;
        case SystemKey::right_ctrl:
            return VK_RCONTROL;
        case SystemKey::left_alt:
            return VK_LMENU;
        case SystemKey::right_alt:
            return VK_RMENU;
        case SystemKey::caps_lock:
            return VK_CAPITAL;
        case SystemKey::num_lock:
            return VK_NUMLOCK;
    }
    return 0;
}

bool is_lock_key(SystemKey key) {
    return key == SystemKey::scroll_lock || key == SystemKey::caps_lock ||
           key == SystemKey::num_lock;
}

}  // namespace

bool system_key_held(SystemKey key) {
    // The sign bit of the result is set while the key is down.
    return GetAsyncKeyState(virtual_key(key)) < 0;
}

bool system_lock_toggled(SystemKey key) {
    if (!is_lock_key(key)) return false;
    return (GetKeyState(virtual_key(key)) & 1) != 0;
}

}  // namespace tarnek::platform
