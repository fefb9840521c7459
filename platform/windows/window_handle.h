// Win32 window handles as the OS seam passes them: a WindowHandle is an HWND
// kept as an integer, so that the seam's headers need no <windows.h>.
#pragma once

#include <windows.h>

#include "platform/message_box.h"

namespace tarnek::platform::windows {

// The HWND that a WindowHandle was made from.
inline HWND window_from(WindowHandle handle) {
    return reinterpret_cast<HWND>(handle);  // NOLINT(performance-no-int-to-ptr)
}

inline WindowHandle handle_of(HWND window) { return reinterpret_cast<WindowHandle>(window); }

}  // namespace tarnek::platform::windows
