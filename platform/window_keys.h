// Keys the platform reads from the program window itself, beside freeglut's
// keyboard callbacks, and hands over when the window thread asks.
//
// On X11 that is every key: freeglut passes on only the first byte of a key's
// text, in which Ctrl+H and Ctrl+Backspace, Ctrl+I and Ctrl+Tab, Ctrl+M and
// Ctrl+Enter are one and the same, Ctrl+2 and Ctrl+Space an empty NUL, and it
// drops keys it has no code for (Shift+Tab, Pause, Scroll Lock, Caps Lock).
// On Windows it is only those freeglut does not report: Pause, Break (Ctrl+
// Pause), Scroll Lock and Caps Lock.
#pragma once

#include <cstdint>

#include "platform/key_input.h"
#include "platform/message_box.h"

namespace tarnek::platform {

struct WindowKeyEvent {
    KeyInput key;
    bool down = true;
};

using WindowKeyHandler = void (*)(WindowKeyEvent);

enum class WatchedKeys : std::uint8_t {
    none,        // nothing could be watched; freeglut's callbacks are all there is
    unreported,  // the keys freeglut does not report
    every_key,   // every key; freeglut's keyboard callbacks must not report them again
};

// Starts watching `window` (window thread, once).
WatchedKeys watch_window_keys(WindowHandle window);

// Whether the program window delivers the presses of the lock key `lock` to
// the key handlers, through freeglut or the watch above. X11 delivers every
// lock key; on Windows freeglut reports no Num Lock and the watch takes only
// Caps and Scroll Lock. A lock the window does not deliver reaches the
// handlers only through the supervisor's lock refresh.
bool window_delivers_lock_key(ControlKey lock);

// Hands every watched key event since the last call to `handler`, oldest
// first (window thread). Does nothing when nothing is watched. Where the
// platform sees these keys in the window's own messages (Windows), later
// events go to the same handler as they arrive, in order with the others.
void drain_window_keys(WindowKeyHandler handler);

}  // namespace tarnek::platform
