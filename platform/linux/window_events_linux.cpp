// Close and expose on X11, taken from freeglut's own display connection.
//
// freeglut destroys its window when the window manager sends WM_DELETE_WINDOW,
// whatever the program asks. So the event is caught where Xlib turns wire
// events into XEvents, before it is queued: an XESetWireToEvent hook drops it
// and tells the host instead. A second hook on Expose notes the damage and
// passes the event on.
#include <atomic>

#include "platform/window_events.h"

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

// What the hooks look for. Written once on the window thread before the hooks
// are installed; read only by the hooks, which run on the same thread while it
// reads events.
struct CloseWatch {
    Window window = 0;
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;
    CloseHandler on_close = nullptr;
    WireToEvent previous_client_message = nullptr;
    WireToEvent previous_expose = nullptr;
};
CloseWatch watch;

// Set by the expose hook, taken by the display callback; both on the window
// thread, atomic only so that the flag needs no further thought.
std::atomic<bool> damaged{true};

bool is_delete_request(const XEvent& event) {
    const XClientMessageEvent& message = event.xclient;
    return event.type == ClientMessage && message.window == watch.window &&
           message.message_type == watch.wm_protocols && message.format == 32 &&
           static_cast<Atom>(message.data.l[0]) == watch.wm_delete_window;
}

// Runs with the display locked: it may only look at the event, never call Xlib.
Bool on_client_message_wire(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = watch.previous_client_message(display, event, wire);
    if (keep && is_delete_request(*event)) {
        watch.on_close();
        return False;
    }
    return keep;
}

Bool on_expose_wire(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = watch.previous_expose(display, event, wire);
    if (keep && event->type == Expose && event->xexpose.window == watch.window) {
        damaged.store(true, std::memory_order_relaxed);
    }
    return keep;
}

Bool is_queued_delete_request(Display*, XEvent* event, XPointer) {
    return is_delete_request(*event) ? True : False;
}

}  // namespace

bool intercept_window_close(WindowHandle window, CloseHandler on_close) {
    Display* const display = glXGetCurrentDisplay();
    if (display == nullptr || window == 0 || on_close == nullptr) return false;
    watch.window = static_cast<Window>(window);
    watch.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    watch.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    watch.on_close = on_close;
    // The previous procedures are read back while installing ours, with the
    // display locked so that no event is converted half-way.
    XLockDisplay(display);
    watch.previous_client_message =
        XESetWireToEvent(display, ClientMessage, on_client_message_wire);
    watch.previous_expose = XESetWireToEvent(display, Expose, on_expose_wire);
    XUnlockDisplay(display);
    // A close request that came in before the hook, while a call since the
    // window was mapped read the connection, waits in the queue as an event
    // that freeglut would act on: taken out here and reported as the hook does.
    XEvent early{};
    while (XCheckIfEvent(display, &early, is_queued_delete_request, nullptr) != False) {
        on_close();
    }
    return watch.previous_client_message != nullptr && watch.previous_expose != nullptr;
}

bool take_window_damage() { return damaged.exchange(false, std::memory_order_relaxed); }

}  // namespace tarnek::platform
