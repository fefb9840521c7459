// A lost X server or a destroyed window on X11.
//
// Xlib's default reaction to a lost connection is exit(1) from whichever
// thread noticed it; two connections noticing at once ran the exit handlers
// twice. The I/O error handler is one for the whole process and all its
// connections, so one handler that ends the process once covers them all.
//
// A write to a connection whose server has just gone raises SIGPIPE, which
// would end the process with that signal before Xlib sees the error. Ignored,
// the write fails with EPIPE and the I/O error handler ends the process.
//
// freeglut ignores the DestroyNotify of its own window and would go on
// drawing into a window that is gone; the event is caught where Xlib turns
// wire events into XEvents, as the close request is (window_events_linux).
#include <csignal>

#include "platform/display_loss.h"
#include "platform/process.h"

// Xlibint.h declares XESetWireToEvent; it also defines min and max macros,
// so it comes after every C++ header.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

namespace tarnek::platform {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// Written once on the window thread before the hook is installed; read only by
// the hook, which runs on the same thread while it reads events.
struct DestroyWatch {
    Window window = 0;
    WireToEvent previous = nullptr;
};
DestroyWatch destroy_watch;

[[noreturn]] int on_lost_connection(Display*) { end_process(1); }

// Runs with the display locked; end_process makes no Xlib call.
Bool on_destroy_notify_wire(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = destroy_watch.previous(display, event, wire);
    if (keep && event->type == DestroyNotify &&
        event->xdestroywindow.window == destroy_watch.window) {
        end_process(1);
    }
    return keep;
}

}  // namespace

void end_process_on_display_loss() {
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(on_lost_connection);
}

bool end_process_on_window_loss(WindowHandle window) {
    Display* const display = glXGetCurrentDisplay();
    if (display == nullptr || window == 0) return false;
    destroy_watch.window = static_cast<Window>(window);
    XLockDisplay(display);
    destroy_watch.previous = XESetWireToEvent(display, DestroyNotify, on_destroy_notify_wire);
    XUnlockDisplay(display);
    return destroy_watch.previous != nullptr;
}

}  // namespace tarnek::platform
