// Measures a window program from outside, as a user sees it, on the X display
// in DISPLAY (which should hold nothing else):
//
//   host_timing startup <program> <bare-program> <pairs>
//       Starts the two programs in turn, <pairs> times each (the order swaps
//       every pair), and prints one line per start:
//         <name> <ms to map> <ms to picture>
//       For <program> the picture is the first correct one: equal to the
//       picture its window settles on (taken once beforehand). For the bare
//       program it is the first picture with any pixel other than black.
//   host_timing latency <program> <keys>
//       Starts <program> (TARNEK: it waits at a numeric prompt), finds the text
//       cursor, types '1' and Backspace in turn and prints, per key, the ms from
//       the XTEST press to the echo in the window's pixels.
//   host_timing presents <seconds>
//       Counts the pictures put on the one top-level window over <seconds>.
//
// Nothing is polled blindly: the root window's structure events give the map,
// and the window's damage events say when to look at its pixels.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Pixels = std::vector<unsigned long>;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

int damage_event_base = 0;

pid_t launch(const char* program) {
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

void stop(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Waits for the next event until `deadline`; false on timeout.
bool next_event(Display* display, XEvent& event, Clock::time_point deadline) {
    while (XPending(display) == 0) {
        const double left = ms_between(Clock::now(), deadline);
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left) + 1);
    }
    XNextEvent(display, &event);
    return true;
}

// Scan rows [top, bottom) of the window, leaving out every scan row 14 of a
// text row: the text cursor's, which blinks.
Pixels capture(Display* display, Window window, int top, int bottom) {
    Pixels pixels;
    XImage* image = XGetImage(display, window, 0, top, 640, static_cast<unsigned>(bottom - top),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < image->height; ++y) {
        if ((top + y) % 16 == 14) continue;
        for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}

bool any_lit(const Pixels& pixels) {
    for (const unsigned long pixel : pixels) {
        if (pixel != 0) return true;
    }
    return false;
}

struct StartTimes {
    double map_ms = -1;
    double picture_ms = -1;
    Window window = 0;
};

// Starts `program` and times its window's map and the first picture for which
// `done` holds. The window is the first top-level window created after the start.
template <typename Done>
std::optional<StartTimes> time_start(Display* display, const char* program, Done done,
                                     pid_t& child) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // drop events of earlier runs
    const auto start = Clock::now();
    child = launch(program);
    const auto deadline = start + std::chrono::seconds(20);
    StartTimes times;
    Damage damage = 0;
    XEvent event;
    while (next_event(display, event, deadline)) {
        const auto now = Clock::now();
        if (event.type == CreateNotify && times.window == 0 && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            times.window = event.xcreatewindow.window;
            damage = XDamageCreate(display, times.window, XDamageReportRawRectangles);
            XFlush(display);
        } else if (event.type == MapNotify && event.xmap.window == times.window) {
            times.map_ms = ms_between(start, now);
        } else if (event.type == damage_event_base + XDamageNotify && times.map_ms >= 0) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (notify.more) continue;
            if (done(capture(display, times.window, 0, 400))) {
                times.picture_ms = ms_between(start, now);
                break;
            }
        }
    }
    if (damage != 0) XDamageDestroy(display, damage);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    if (times.picture_ms < 0) return std::nullopt;
    return times;
}

// The picture the program's window settles on, 1.5 s after its first picture.
std::optional<Pixels> settled_picture(Display* display, const char* program) {
    pid_t child = 0;
    const auto first = time_start(display, program, any_lit, child);
    std::optional<Pixels> picture;
    if (first) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        picture = capture(display, first->window, 0, 400);
    }
    stop(child);
    return picture;
}

int measure_startup(Display* display, const char* program, const char* bare, int pairs) {
    const auto reference = settled_picture(display, program);
    if (!reference || !any_lit(*reference)) {
        std::fprintf(stderr, "no picture from %s\n", program);
        return 1;
    }
    const auto correct = [&](const Pixels& pixels) { return pixels == *reference; };
    for (int pair = 0; pair < pairs; ++pair) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool subject = (turn == 0) == (pair % 2 == 0);
            pid_t child = 0;
            const auto times = subject ? time_start(display, program, correct, child)
                                       : time_start(display, bare, any_lit, child);
            stop(child);
            if (!times) {
                std::fprintf(stderr, "no %s picture from %s\n", subject ? "correct" : "",
                             subject ? program : bare);
                return 1;
            }
            std::printf("%s %.2f %.2f\n", subject ? "program" : "bare", times->map_ms,
                        times->picture_ms);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    return 0;
}

// The text row (0-based) whose scan row 14 changes while the program waits:
// the one with the blinking text cursor.
std::optional<int> cursor_text_row(Display* display, Window window) {
    XImage* first = XGetImage(display, window, 0, 0, 640, 400, AllPlanes, ZPixmap);
    for (int look = 0; look < 40 && first != nullptr; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        XImage* now = XGetImage(display, window, 0, 0, 640, 400, AllPlanes, ZPixmap);
        if (now == nullptr) break;
        for (int row = 0; row < 25; ++row) {
            for (int x = 0; x < 640; ++x) {
                if (XGetPixel(first, x, row * 16 + 14) != XGetPixel(now, x, row * 16 + 14)) {
                    XDestroyImage(first);
                    XDestroyImage(now);
                    return row;
                }
            }
        }
        XDestroyImage(now);
    }
    if (first != nullptr) XDestroyImage(first);
    return std::nullopt;
}

int measure_latency(Display* display, const char* program, int keys) {
    pid_t child = 0;
    const auto started = time_start(display, program, any_lit, child);
    if (!started) {
        std::fprintf(stderr, "no picture from %s\n", program);
        stop(child);
        return 1;
    }
    const Window window = started->window;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto row = cursor_text_row(display, window);
    if (!row) {
        std::fprintf(stderr, "no text cursor found\n");
        stop(child);
        return 1;
    }
    const int top = *row * 16;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    const KeyCode typed[2] = {XKeysymToKeycode(display, XK_1),
                              XKeysymToKeycode(display, XK_BackSpace)};
    // Pauses of 20-60 ms put the presses at every phase of the program's polls.
    std::mt19937 spread(12345);
    std::uniform_int_distribution<int> pause_ms(20, 60);
    int status = 0;
    for (int i = 0; i < keys && status == 0; ++i) {
        const Pixels before = capture(display, window, top, top + 16);
        const auto start = Clock::now();
        XTestFakeKeyEvent(display, typed[i % 2], True, 0);
        XTestFakeKeyEvent(display, typed[i % 2], False, 0);
        XFlush(display);
        const auto deadline = start + std::chrono::seconds(2);
        bool seen = false;
        XEvent event;
        while (!seen && next_event(display, event, deadline)) {
            if (event.type != damage_event_base + XDamageNotify) continue;
            if (reinterpret_cast<const XDamageNotifyEvent&>(event).more) continue;
            const auto now = Clock::now();
            if (capture(display, window, top, top + 16) != before) {
                seen = true;
                std::printf("%.2f\n", ms_between(start, now));
                std::fflush(stdout);
            }
        }
        if (!seen) {
            std::fprintf(stderr, "key %d never echoed\n", i);
            status = 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(spread)));
    }
    XDamageDestroy(display, damage);
    stop(child);
    return status;
}

int count_presents(Display* display, int seconds) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> window;
    XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect) {
            window = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    if (!window) {
        std::fprintf(stderr, "no window to watch\n");
        return 1;
    }
    XDamageCreate(display, *window, XDamageReportRawRectangles);
    XSync(display, False);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    long presents = 0;
    XEvent event;
    while (next_event(display, event, deadline)) {
        if (event.type == damage_event_base + XDamageNotify &&
            !reinterpret_cast<const XDamageNotifyEvent&>(event).more) {
            ++presents;
        }
    }
    std::printf("%ld\n", presents);
    return 0;
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool known = (mode == "startup" && argc == 5) || (mode == "latency" && argc == 4) ||
                       (mode == "presents" && argc == 3);
    if (!known) {
        std::fprintf(stderr,
                     "usage: %s startup <program> <bare-program> <pairs>\n"
                     "       %s latency <program> <keys>\n"
                     "       %s presents <seconds>\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    int damage_error_base = 0;
    if (!XDamageQueryExtension(display, &damage_event_base, &damage_error_base)) {
        std::fprintf(stderr, "the display has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);  // windows come and go while we look
    if (mode == "startup") return measure_startup(display, argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "latency") return measure_latency(display, argv[2], std::atoi(argv[3]));
    return count_presents(display, std::atoi(argv[2]));
}
