/*
 * Routes close requests and paint damage through the one shared subclass; a null close handler is
 * refused before the window is touched.
 */
#include "platform/window_events.h"

#include "platform/windows/window_handle.h"
#include "platform/windows/window_subclass.h"

namespace tarnek::platform {

bool intercept_window_close(WindowHandle window, CloseHandler on_close) {
    if (on_close == nullptr) return false;
    if (!windows::subclass_window(windows::window_from(window))) return false;
    windows::set_close_handler(on_close);
    return true;
}

bool take_window_damage() { return windows::take_damage(); }

}  // namespace tarnek::platform
