// The native handle of TARNEK's window, as the message boxes need it for their
// owner: found through the GL context, since the windowing library hides its
// own window handles.
#pragma once

#include "platform/window_handle.h"

namespace tarnek::platform {

// The window whose GL context is current on the calling thread; 0 when none.
WindowHandle current_native_window();

}  // namespace tarnek::platform
