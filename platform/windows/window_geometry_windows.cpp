// Fixed size and position on Win32: a window without a sizing border or a
// maximise box, placed by its outer frame, which is what freeglut's move sets.
#include <windows.h>

#include "platform/window_geometry.h"
#include "platform/windows/window_handle.h"

namespace tarnek::platform {

bool fix_window_size(WindowHandle window, int width, int height) {
    const HWND handle = windows::window_from(window);
    if (handle == nullptr) return false;
    const LONG_PTR style = GetWindowLongPtrA(handle, GWL_STYLE);
    if (style == 0) return false;
    const LONG_PTR fixed = style & ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_MAXIMIZEBOX);
    SetWindowLongPtrA(handle, GWL_STYLE, fixed);
    // The thinner border changes the frame: size it anew around the client
    // area.
    RECT frame{0, 0, width, height};
    const DWORD extended = static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_EXSTYLE));
    if (AdjustWindowRectEx(&frame, static_cast<DWORD>(fixed), FALSE, extended) == 0) return false;
    return SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED) != 0;
}

// freeglut takes the borders away itself on a full screen and puts the style
// it found, the fixed one, back afterwards: nothing to lift.
bool free_window_size(WindowHandle) { return false; }

// freeglut reports the client area's corner but moves the frame's corner.
std::optional<WindowPosition> window_position(WindowHandle window) {
    RECT frame{};
    if (GetWindowRect(windows::window_from(window), &frame) == 0) return std::nullopt;
    return WindowPosition{frame.left, frame.top};
}

}  // namespace tarnek::platform
