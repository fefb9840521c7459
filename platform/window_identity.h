// How the desktop knows the program window: its class (which the desktop entry
// names, so that a panel groups the window under the program's launcher) and
// its icon.
//
// Window thread only, right after the window exists, with its GL context
// current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_handle.h"

namespace tarnek::platform {

// One square picture of the icon: `size` x `size` pixels, rows top first,
// each 0xAARRGGBB.
struct WindowIconImage {
    int size = 0;
    std::vector<std::uint32_t> argb;
};

struct WindowIdentity {
    std::string instance_name;  // X11 WM_CLASS res_name
    std::string class_name;     // X11 WM_CLASS res_class
    std::vector<WindowIconImage> icons;
};

// Gives `window` its class and icon where the platform takes them from the
// program (X11: WM_CLASS and _NET_WM_ICON). On Windows the window's class and
// icon are the windowing library's, the icon taken from the program file's
// resources, so nothing is done. False when it could not be done.
bool set_window_identity(WindowHandle window, const WindowIdentity& identity);

}  // namespace tarnek::platform
