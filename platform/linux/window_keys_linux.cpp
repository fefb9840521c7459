// Every key of the program window on X11, read on a connection of our own:
// it selects key presses, releases and focus changes on the window, and X
// hands every interested client its own copy. freeglut's keyboard callbacks see only the
// first byte of a key's text; here the key is known by its keysym, so a key
// with Ctrl held is still that key. The window thread drains the connection
// from the redraw timer.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <optional>

#include "platform/window_keys.h"

namespace tarnek::platform {

namespace {

// The watching connection, and for each key code the key its last press gave
// (a release must let go of what the press held, whatever Shift did between);
// both owned by the window thread.
Display* watcher = nullptr;
std::array<std::optional<KeyInput>, 256> pressed;

std::optional<ControlKey> control_key(KeySym base, unsigned int state) {
    switch (base) {
        case XK_Shift_L:
            return ControlKey::left_shift;
        case XK_Shift_R:
            return ControlKey::right_shift;
        case XK_Control_L:
            return ControlKey::left_ctrl;
        case XK_Control_R:
            return ControlKey::right_ctrl;
        case XK_Alt_L:
        case XK_Meta_L:
            return ControlKey::left_alt;
        case XK_Alt_R:
        case XK_Meta_R:
            return ControlKey::right_alt;
        case XK_Caps_Lock:
            return ControlKey::caps_lock;
        case XK_Num_Lock:
            return ControlKey::num_lock;
        case XK_Scroll_Lock:
            return ControlKey::scroll_lock;
        case XK_Pause:
            return (state & ControlMask) != 0 ? ControlKey::break_key : ControlKey::pause;
        case XK_Break:
            return ControlKey::break_key;
        default:
            return std::nullopt;
    }
}

// The keypad's keysyms with Num Lock off are those of the editing keys.
std::optional<std::uint16_t> special_code(KeySym symbol) {
    if (symbol >= XK_F1 && symbol <= XK_F10) {
        return static_cast<std::uint16_t>(special_key::f1 + (symbol - XK_F1) * 256u);
    }
    switch (symbol) {
        case XK_F11:
            return special_key::f11;
        case XK_F12:
            return special_key::f12;
        case XK_Home:
        case XK_KP_Home:
            return special_key::home;
        case XK_Up:
        case XK_KP_Up:
            return special_key::up;
        case XK_Prior:
        case XK_KP_Prior:
            return special_key::page_up;
        case XK_Left:
        case XK_KP_Left:
            return special_key::left;
        case XK_Right:
        case XK_KP_Right:
            return special_key::right;
        case XK_End:
        case XK_KP_End:
            return special_key::end;
        case XK_Down:
        case XK_KP_Down:
            return special_key::down;
        case XK_Next:
        case XK_KP_Next:
            return special_key::page_down;
        case XK_Insert:
        case XK_KP_Insert:
            return special_key::insert;
        case XK_Delete:
        case XK_KP_Delete:
            return special_key::del;
        default:
            return std::nullopt;
    }
}

// The key a press stands for; nothing for keys the program has no use for
// (Super, the keypad's 5 with Num Lock off, keys without a Latin-1 text).
std::optional<KeyInput> key_of(const XKeyEvent& event) {
    const KeySym base =
        XkbKeycodeToKeysym(event.display, static_cast<KeyCode>(event.keycode), 0, 0);
    if (const auto control = control_key(base, event.state)) return KeyInput::control(*control);

    // The keysym and text as Shift and the locks make them; Ctrl and Alt are
    // left out, so the text is the key's own character.
    XKeyEvent plain = event;
    plain.state &= ~static_cast<unsigned int>(ControlMask | Mod1Mask);
    std::array<char, 8> text{};
    KeySym symbol = NoSymbol;
    const int length =
        XLookupString(&plain, text.data(), static_cast<int>(text.size()), &symbol, nullptr);
    if (const auto code = special_code(symbol)) return KeyInput::special(*code);
    // X names Shift+Tab apart; the key is Tab, and Shift is held.
    if (symbol == XK_ISO_Left_Tab) return KeyInput::key_character(character_code::tab);
    if (length >= 1 && text[0] != 0) {
        return KeyInput::key_character(static_cast<std::uint8_t>(text[0]));
    }
    return std::nullopt;
}

}  // namespace

WatchedKeys watch_window_keys(WindowHandle window) {
    if (watcher != nullptr || window == 0) return WatchedKeys::none;
    watcher = XOpenDisplay(nullptr);
    if (watcher == nullptr) return WatchedKeys::none;
    XSelectInput(watcher, static_cast<Window>(window),
                 KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XFlush(watcher);
    return WatchedKeys::every_key;
}

// Every lock key comes with the window's own key events (freeglut reports Num
// Lock too, should the watch be missing).
bool window_delivers_lock_key(ControlKey) { return true; }

void drain_window_keys(WindowKeyHandler handler) {
    if (watcher == nullptr) return;
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type == FocusOut) {
            // The releases of keys held now go to whoever takes the keyboard
            // (a window manager's Alt+Tab grabs it): let them go here, or Alt
            // would stay held for every key after the return.
            for (std::optional<KeyInput>& held : pressed) {
                if (held) handler({*held, false});
                held.reset();
            }
            continue;
        }
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        std::optional<KeyInput>& held = pressed[event.xkey.keycode & 0xFFu];
        if (event.type == KeyPress) {
            held = key_of(event.xkey);
            if (held) handler({*held, true});
        } else if (held) {
            // The server may send this connection a release ahead of the
            // press (seen under Xvfb with XTEST); a release counts only
            // after a press.
            handler({*held, false});
            held.reset();
        }
    }
}

}  // namespace tarnek::platform
