// What the host needs from the window's event stream that the windowing
// library does not give: the close button must not destroy the window, and a
// picture lost to an expose must be drawn again even when no new frame came.
//
// Everything here runs on the window thread, the one that reads the window's
// events, after the window exists and with its GL context current.
#pragma once

#include "platform/message_box.h"

namespace tarnek::platform {

using CloseHandler = void (*)();

// From now on closing `window` (close button, system menu, window manager)
// calls `on_close` on the window thread and leaves the window as it is.
// False when the platform could not arrange it.
bool intercept_window_close(WindowHandle window, CloseHandler on_close);

// True once after the window's picture was damaged since the last call (for
// instance uncovered by another window). Starts true.
bool take_window_damage();

}  // namespace tarnek::platform
