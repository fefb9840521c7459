/*
 * Shares one subclass and one handler slot with the unreported-key calls, so the last non-null
 * handler drained gets the keys.
 */
#include "platform/window_keys.h"

#include "platform/windows/window_handle.h"
#include "platform/windows/window_subclass.h"

namespace tarnek::platform {

WatchedKeys watch_window_keys(WindowHandle window) {
    if (!windows::subclass_window(windows::window_from(window))) return WatchedKeys::none;
    windows::start_collecting_keys();
    return WatchedKeys::unreported;
}

// The subclass has no case for Num Lock, so that key is never collected.
bool window_delivers_lock_key(ControlKey lock) { return lock != ControlKey::num_lock; }

void drain_window_keys(WindowKeyHandler handler) { windows::drain_collected_keys(handler); }

}  // namespace tarnek::platform
