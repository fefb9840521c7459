#include "platform/window_events.h"

#include "platform/windows/window_subclass.h"

namespace tarnek::platform {

bool intercept_window_close(WindowHandle window, CloseHandler on_close) {
    if (on_close == nullptr) return false;
    // The integer handle turns back into the HWND it was made from.
    if (!windows::subclass_window(reinterpret_cast<HWND>(window))) return false;  // NOLINT(performance-no-int-to-ptr)
    windows::set_close_handler(on_close);
    return true;
}

bool take_window_damage() { return windows::take_damage(); }

}  // namespace tarnek::platform
