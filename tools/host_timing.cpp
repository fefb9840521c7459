// Measures the host from outside, as a user sees it, on the X display in
// DISPLAY:
//   host_timing startup <program> <runs>   exec to the first picture on the window
//   host_timing latency <program> <keys>   XTEST key press to the echo on the window
// Times are printed one per line in milliseconds; the caller takes medians.
//
// "First picture" is the first capture of the program's top-level window
// that has a pixel other than black. The latency mode expects the host probe:
// it echoes typed characters on row 5 and ends on Esc.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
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

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t launch(const char* program) {
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

void stop(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

// A viewable top-level window of the given process's making: the newest
// viewable child of the root with a name.
std::optional<Window> find_viewable_window(Display* display) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children,
                    &count)) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable || attributes.override_redirect) continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

bool has_picture(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; ++y) {
        for (int x = 0; x < image->width && !lit; ++x)
            lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return lit;
}

std::optional<Window> wait_for_picture(Display* display, Clock::time_point start) {
    while (ms_since(start) < 20000) {
        if (const auto window = find_viewable_window(display)) {
            if (has_picture(display, *window)) return window;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

int measure_startup(Display* display, const char* program, int runs) {
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const pid_t child = launch(program);
        const auto window = wait_for_picture(display, start);
        const double elapsed = ms_since(start);
        stop(child);
        if (!window) {
            std::fprintf(stderr, "no picture from %s\n", program);
            return 1;
        }
        std::printf("%.2f\n", elapsed);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}

// Glyph rows of text rows 5-25, leaving out the two scan rows that carry the
// text cursor, so that only typed text counts as a change.
std::vector<unsigned long> echo_area(Display* display, Window window) {
    constexpr int top = 4 * 16;
    XImage* image = XGetImage(display, window, 0, top, 640, 400 - top, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr) return pixels;
    for (int y = 0; y < image->height; ++y) {
        if (y % 16 >= 14) continue;
        for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return pixels;
}

int measure_latency(Display* display, const char* program, int keys) {
    const pid_t child = launch(program);
    const auto window = wait_for_picture(display, Clock::now());
    if (!window) {
        std::fprintf(stderr, "no picture from %s\n", program);
        stop(child);
        return 1;
    }
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    std::mt19937 spread(12345);
    std::uniform_int_distribution<int> pause_ms(20, 60);
    int status = 0;
    for (int i = 0; i < keys; ++i) {
        const auto before = echo_area(display, *window);
        const auto start = Clock::now();
        XTestFakeKeyEvent(display, key, True, 0);
        XTestFakeKeyEvent(display, key, False, 0);
        XFlush(display);
        bool seen = false;
        while (!seen && ms_since(start) < 2000) {
            seen = echo_area(display, *window) != before;
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        if (!seen) {
            std::fprintf(stderr, "key %d never echoed\n", i);
            status = 1;
            break;
        }
        std::printf("%.2f\n", ms_since(start));
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(spread)));
    }
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, 0);
    XTestFakeKeyEvent(display, escape, False, 0);
    XFlush(display);
    int child_status = 0;
    waitpid(child, &child_status, 0);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s startup|latency <program> <count>\n", argv[0]);
        return 2;
    }
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);  // windows come and go while we look
    const std::string mode = argv[1];
    const int count = std::atoi(argv[3]);
    if (mode == "startup") return measure_startup(display, argv[2], count);
    if (mode == "latency") return measure_latency(display, argv[2], count);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
