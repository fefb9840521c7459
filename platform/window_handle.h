// The native handle of a window as the OS seam passes it between layers: the
// owner of message boxes, the window whose events and keys are watched.
#pragma once

#include <cstdint>

namespace tarnek::platform {

// An X11 window id or a Win32 HWND. 0 means none.
using WindowHandle = std::uintptr_t;

}  // namespace tarnek::platform
