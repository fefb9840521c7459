// Pause, Break, Scroll Lock and Caps Lock on X11. freeglut drops key events
// whose keysym it has no code for, so a second connection of our own selects
// key presses and releases on the same window; X hands every interested
// client its own copy. The window thread drains it from the redraw timer.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <bitset>
#include <optional>

#include "platform/unreported_keys.h"

namespace tarnek::platform {

namespace {

// The watching connection and the watched keys it has seen go down, by key
// code; both owned by the window thread.
Display* watcher = nullptr;
std::bitset<256> pressed;

std::optional<UnreportedKey> unreported_key(KeySym base, unsigned int state) {
    switch (base) {
        case XK_Pause:
            return (state & ControlMask) != 0 ? UnreportedKey::break_key : UnreportedKey::pause;
        case XK_Break:
            return UnreportedKey::break_key;
        case XK_Scroll_Lock:
            return UnreportedKey::scroll_lock;
        case XK_Caps_Lock:
            return UnreportedKey::caps_lock;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool watch_unreported_keys(WindowHandle window) {
    if (watcher != nullptr || window == 0) return false;
    watcher = XOpenDisplay(nullptr);
    if (watcher == nullptr) return false;
    XSelectInput(watcher, static_cast<Window>(window), KeyPressMask | KeyReleaseMask);
    XFlush(watcher);
    return true;
}

void drain_unreported_keys(UnreportedKeyHandler handler) {
    if (watcher == nullptr) return;
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        const KeySym base =
            XkbKeycodeToKeysym(watcher, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
        const auto key = unreported_key(base, event.xkey.state);
        if (!key) continue;
        // The server may send this connection a release ahead of the press
        // (seen under Xvfb with XTEST); a release counts only after a press.
        const bool down = event.type == KeyPress;
        const std::size_t code = event.xkey.keycode & 0xFFu;
        if (!down && !pressed.test(code)) continue;
        pressed.set(code, down);
        handler({*key, down});
    }
}

}  // namespace tarnek::platform
