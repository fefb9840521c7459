// Size hints and position on X11, through freeglut's own connection (the one
// its GL context was made on): a hint set there reaches the window manager
// before any later request of freeglut's.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include "platform/window_geometry.h"

namespace tarnek::platform {

namespace {

// Rewrites the window's WM_NORMAL_HINTS with a minimum and maximum size of
// `width` x `height`, or without either when `fixed` is false; the other
// hints freeglut set stay.
bool set_size_limits(WindowHandle window, bool fixed, int width, int height) {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || window == 0) return false;
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return false;
    long supplied = 0;
    if (XGetWMNormalHints(display, static_cast<Window>(window), hints, &supplied) == 0) {
        hints->flags = 0;
    }
    if (fixed) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    } else {
        hints->flags &= ~(PMinSize | PMaxSize);
    }
    XSetWMNormalHints(display, static_cast<Window>(window), hints);
    XFree(hints);
    XFlush(display);
    return true;
}

}  // namespace

// Equal minimum and maximum: managers then offer neither resizing nor
// maximising.
bool fix_window_size(WindowHandle window, int width, int height) {
    return set_size_limits(window, true, width, height);
}

bool free_window_size(WindowHandle window) { return set_size_limits(window, false, 0, 0); }

// freeglut moves the window itself (XMoveWindow), so its position is that of
// the window in root coordinates, whatever frame a manager puts around it.
std::optional<WindowPosition> window_position(WindowHandle window) {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || window == 0) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, static_cast<Window>(window), DefaultRootWindow(display), 0,
                              0, &x, &y, &child) == 0) {
        return std::nullopt;
    }
    return WindowPosition{x, y};
}

}  // namespace tarnek::platform
