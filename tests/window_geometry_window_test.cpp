// The window's geometry on a real X server, through the host probe: the size
// is fixed for the window manager (no maximise), and Alt+Enter goes to full
// screen and back to the very place the window left, with openbox and
// without a window manager.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/host_probe_run.h"
#include "tests/support/window_harness.h"

namespace tarnek::testing {
namespace {

const std::string probe = HOST_PROBE_EXECUTABLE;

// The harness's Xvfb screen.
constexpr WindowHarness::Size screen_size{1024, 768};
constexpr WindowHarness::Size frame_size{640, 400};

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A connection of the test's own, for what the harness does not read: size
// hints, window manager state and the window's place on the screen.
class XView {
public:
    explicit XView(const std::string& display_name)
        : display_(XOpenDisplay(display_name.c_str())) {}
    ~XView() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool ok() const { return display_ != nullptr; }

    struct Position {
        int x = 0;
        int y = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };
    // The top-left corner of the window's client area on the screen.
    Position position(WindowId window) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y};
    }

    XSizeHints size_hints(WindowId window) {
        XSizeHints hints{};
        long supplied = 0;
        if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0) hints.flags = 0;
        return hints;
    }

    std::vector<std::string> atom_list(WindowId window, const char* property) {
        std::vector<std::string> names;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, atom(property), 0, 64, False, XA_ATOM, &type,
                               &format, &count, &remaining, &data) == Success &&
            data != nullptr && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                char* name = XGetAtomName(display_, atoms[i]);
                names.emplace_back(name != nullptr ? name : "");
                if (name != nullptr) XFree(name);
            }
        }
        if (data != nullptr) XFree(data);
        return names;
    }

    bool has_atom(WindowId window, const char* property, const std::string& name) {
        const auto names = atom_list(window, property);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // What a pager or a double click on the title bar sends: add a state
    // through the window manager (_NET_WM_STATE, action 1 = add).
    void request_state(WindowId window, const char* first, const char* second = nullptr) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;
        event.xclient.data.l[1] = static_cast<long>(atom(first));
        event.xclient.data.l[2] = second != nullptr ? static_cast<long>(atom(second)) : 0;
        event.xclient.data.l[3] = 2;  // from a pager, as a user's request
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display_, False);
    }

private:
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    Display* display_;
};

bool size_is_fixed(const XSizeHints& hints) {
    return (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
           WindowHarness::Size{hints.min_width, hints.min_height} == frame_size &&
           WindowHarness::Size{hints.max_width, hints.max_height} == frame_size;
}

TEST(WindowGeometry, SizeHintsFixTheSizeAndAMaximiseRequestLeavesIt) {
    WindowHarness harness(WindowManager::openbox);
    ASSERT_TRUE(harness.ok());
    RunningProbe running(harness, probe);
    ASSERT_TRUE(running.start());
    XView view(harness.display_name());
    ASSERT_TRUE(view.ok());

    const XSizeHints hints = view.size_hints(running.window);
    EXPECT_TRUE(size_is_fixed(hints))
        << "flags " << hints.flags << ", min " << hints.min_width << "x" << hints.min_height
        << ", max " << hints.max_width << "x" << hints.max_height;
    EXPECT_FALSE(
        view.has_atom(running.window, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_HORZ"))
        << "openbox still offers to maximise";

    view.request_state(running.window, "_NET_WM_STATE_MAXIMIZED_VERT",
                       "_NET_WM_STATE_MAXIMIZED_HORZ");
    // openbox serves requests in order: once the one after it has taken
    // effect, so has the maximise request.
    view.request_state(running.window, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(eventually(
        [&] { return view.has_atom(running.window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
    EXPECT_FALSE(view.has_atom(running.window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ"));
    EXPECT_EQ(harness.window_size(running.window), frame_size);
    EXPECT_TRUE(harness.wait_for_screen(running.window, shows_probe_opening).found);
}

// Five trips to full screen and back, each ending where the window started.
void expect_round_trips_return(WindowManager manager) {
    WindowHarness harness(manager);
    ASSERT_TRUE(harness.ok());
    RunningProbe running(harness, probe);
    ASSERT_TRUE(running.start());
    XView view(harness.display_name());
    ASSERT_TRUE(view.ok());
    const XView::Position start = view.position(running.window);

    for (int trip = 1; trip <= 5; ++trip) {
        harness.press_chord(running.window, {"Alt_L", "Return"});
        ASSERT_TRUE(eventually([&] { return harness.window_size(running.window) == screen_size; }))
            << "trip " << trip << ": not full screen";
        ASSERT_TRUE(eventually([&] { return view.position(running.window) == XView::Position{}; }))
            << "trip " << trip << ": full screen starts at " << view.position(running.window).x
            << "," << view.position(running.window).y;
        harness.press_chord(running.window, {"Alt_L", "Return"});
        const bool back = eventually([&] {
            return harness.window_size(running.window) == frame_size &&
                   view.position(running.window) == start;
        });
        const XView::Position now = view.position(running.window);
        const WindowHarness::Size size = harness.window_size(running.window);
        ASSERT_TRUE(back) << "trip " << trip << ": " << size.width << "x" << size.height << " at "
                          << now.x << "," << now.y << ", started at " << start.x << "," << start.y;
    }
    EXPECT_TRUE(eventually([&] { return size_is_fixed(view.size_hints(running.window)); }))
        << "the size is fixed again after a full screen";
    EXPECT_TRUE(harness.wait_for_screen(running.window, shows_probe_opening).found);
}

TEST(WindowGeometry, AltEnterRoundTripsReturnToTheSamePlaceUnderOpenbox) {
    expect_round_trips_return(WindowManager::openbox);
}

TEST(WindowGeometry, AltEnterRoundTripsReturnToTheSamePlaceWithoutAWindowManager) {
    expect_round_trips_return(WindowManager::none);
}

}  // namespace
}  // namespace tarnek::testing
