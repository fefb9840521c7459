// The window's class and icon on X11, on freeglut's own connection, so that
// they reach the server right behind the window's creation and before the
// event loop starts: a window manager reads WM_CLASS when it takes the window
// on, and a panel matches it against the desktop entry's StartupWMClass.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/window_identity.h"

namespace tarnek::platform {

namespace {

// _NET_WM_ICON: for each picture its width, its height and its pixels, one
// CARDINAL each. Xlib takes 32-bit properties as longs, whatever their width.
std::vector<long> icon_property(const std::vector<WindowIconImage>& icons) {
    std::vector<long> values;
    for (const WindowIconImage& icon : icons) {
        values.push_back(icon.size);
        values.push_back(icon.size);
        for (const std::uint32_t pixel : icon.argb) values.push_back(static_cast<long>(pixel));
    }
    return values;
}

}  // namespace

bool set_window_identity(WindowHandle window, const WindowIdentity& identity) {
    Display* const display = glXGetCurrentDisplay();
    if (display == nullptr || window == 0) return false;
    const auto x_window = static_cast<Window>(window);

    std::string instance_name = identity.instance_name;
    std::string class_name = identity.class_name;
    XClassHint hint{instance_name.data(), class_name.data()};
    XSetClassHint(display, x_window, &hint);

    const std::vector<long> icon = icon_property(identity.icons);
    if (!icon.empty()) {
        XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                        static_cast<int>(icon.size()));
    }
    // freeglut maps the window as it makes it, and a window manager reads
    // WM_CLASS only when it takes a window on: withdrawn and mapped again,
    // the window is taken on anew, class and all (ICCCM 4.1.4).
    XWithdrawWindow(display, x_window, DefaultScreen(display));
    XMapWindow(display, x_window);
    XFlush(display);
    return true;
}

}  // namespace tarnek::platform
