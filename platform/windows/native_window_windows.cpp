#include <windows.h>

#include "platform/native_window.h"
#include "platform/windows/window_handle.h"

namespace tarnek::platform {

// freeglut draws with a DC of its own window, so the current GL DC leads back
// to the window's HWND.
WindowHandle current_native_window() {
    const HDC context = wglGetCurrentDC();
    if (context == nullptr) return 0;
    return windows::handle_of(WindowFromDC(context));
}

}  // namespace tarnek::platform
