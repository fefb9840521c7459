// Modifier and lock key state on X11, read on a private connection: the key
// map for keys held down, the keyboard's named indicators for lock toggles.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <cstddef>

#include "platform/key_state.h"

namespace tarnek::platform {

namespace {

// Opened on first use and kept for the life of the process. Used by start-up
// and afterwards by the supervisor thread only, never by two threads at once.
Display* key_state_display() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

KeySym keysym_of(ControlKey key) {
    switch (key) {
        case ControlKey::scroll_lock:
            return XK_Scroll_Lock;
        case ControlKey::left_shift:
            return XK_Shift_L;
        case ControlKey::right_shift:
            return XK_Shift_R;
        case ControlKey::left_ctrl:
            return XK_Control_L;
        case ControlKey::right_ctrl:
            return XK_Control_R;
        case ControlKey::left_alt:
            return XK_Alt_L;
        case ControlKey::right_alt:
            return XK_Alt_R;
        case ControlKey::caps_lock:
            return XK_Caps_Lock;
        case ControlKey::num_lock:
            return XK_Num_Lock;
        case ControlKey::pause:
        case ControlKey::break_key:
            break;  // no state of their own
    }
    return NoSymbol;
}

const char* indicator_name(ControlKey key) {
    switch (key) {
        case ControlKey::scroll_lock:
            return "Scroll Lock";
        case ControlKey::caps_lock:
            return "Caps Lock";
        case ControlKey::num_lock:
            return "Num Lock";
        default:
            return nullptr;
    }
}

}  // namespace

bool system_key_held(ControlKey key) {
    Display* const display = key_state_display();
    if (display == nullptr) return false;
    const KeyCode code = XKeysymToKeycode(display, keysym_of(key));
    if (code == 0) return false;
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    const auto byte = static_cast<unsigned char>(keys[static_cast<std::size_t>(code / 8)]);
    return ((byte >> (code % 8)) & 1u) != 0;
}

bool system_lock_toggled(ControlKey key) {
    Display* const display = key_state_display();
    const char* const name = indicator_name(key);
    if (display == nullptr || name == nullptr) return false;
    Bool on = False;
    const Atom indicator = XInternAtom(display, name, False);
    if (!XkbGetNamedIndicator(display, indicator, nullptr, &on, nullptr, nullptr)) return false;
    return on != False;
}

}  // namespace tarnek::platform
