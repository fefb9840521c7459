/*
 * Puts the shared window procedure in place before turning key collection on, so a refused window
 * leaves collection as it was.
 */
#include "platform/unreported_keys.h"

#include "platform/windows/window_handle.h"
#include "platform/windows/window_subclass.h"

namespace tarnek::platform {

bool watch_unreported_keys(WindowHandle window) {
    if (!windows::subclass_window(windows::window_from(window))) return false;
    windows::start_collecting_keys();
    return true;
}

void drain_unreported_keys(UnreportedKeyHandler handler) { windows::drain_collected_keys(handler); }

}  // namespace tarnek::platform
