// Keys that the windowing library does not report: Pause, Break (Ctrl+Pause),
// Scroll Lock and Caps Lock. The platform watches the window for them itself
// and hands their presses and releases over when the window thread asks.
#pragma once

#include <cstdint>

#include "platform/message_box.h"

namespace tarnek::platform {

enum class UnreportedKey : std::uint8_t { pause, break_key, scroll_lock, caps_lock };

struct UnreportedKeyEvent {
    UnreportedKey key = UnreportedKey::pause;
    bool down = true;
};

using UnreportedKeyHandler = void (*)(UnreportedKeyEvent);

// Starts watching `window` (window thread, once). False when it cannot be done;
// the keys are then simply not seen.
bool watch_unreported_keys(WindowHandle window);

// Hands every watched key event since the last call to `handler`, oldest
// first (window thread). Does nothing when nothing is watched. Where the
// platform sees these keys in the window's own messages (Windows), later
// events go to the same handler as they arrive, in order with the others.
void drain_unreported_keys(UnreportedKeyHandler handler);

}  // namespace tarnek::platform
