// The program window's size and place, where the windowing library leaves a
// gap: it cannot tell the window manager that the size is fixed, and the
// position it reports is not the one its move takes on every platform (on
// Windows it reports the client area's corner but moves the frame's).
//
// Window thread only, after the window exists and with its GL context current.
#pragma once

#include <optional>

#include "platform/message_box.h"

namespace tarnek::platform {

// Tells the window system that `window` keeps its client area of `width` x
// `height`: no resizing by hand and no maximising. False when it could not.
bool fix_window_size(WindowHandle window, int width, int height);

// Lets the window take any size again, for a full screen, which window
// managers refuse to a window of fixed size. True when the limits were lifted
// and must be fixed again afterwards; false when nothing needed lifting or it
// could not be done.
bool free_window_size(WindowHandle window);

struct WindowPosition {
    int x = 0;
    int y = 0;
};

// Where the windowing library's move must put `window` to leave it where it
// is now; nothing when it cannot be read.
std::optional<WindowPosition> window_position(WindowHandle window);

}  // namespace tarnek::platform
