#include "platform/unreported_keys.h"

#include "platform/windows/window_subclass.h"

namespace tarnek::platform {

bool watch_unreported_keys(WindowHandle window) {
    // The integer handle turns back into the HWND it was made from.
    if (!windows::subclass_window(reinterpret_cast<HWND>(window))) return false;  // NOLINT(performance-no-int-to-ptr)
    windows::start_collecting_keys();
    return true;
}

void drain_unreported_keys(UnreportedKeyHandler handler) { windows::drain_collected_keys(handler); }

}  // namespace tarnek::platform
