// The real-window harness on X11: Xvfb, Xlib for windows and pictures, XTEST
// for keys.
#include "tests/support/window_harness.h"

// gtest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

namespace tarnek::testing {

namespace {

constexpr auto poll_interval = 20ms;
constexpr auto key_gap = 30ms;  // lets the program see each event in order

// The harness keeps its connection as a void*, so Xlib calls get the typed pointer back through
// this cast. It checks nothing: a null connection stays null, and callers must test for it first.
Display* x(void* display) { return static_cast<Display*>(display); }

// Asks `done` every poll interval until it says yes or the time is up.
bool poll_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = screen_timeout) {
    // A steady clock keeps the limit true even when the system time is changed. `done` is asked at
    // least once, even with a zero timeout, and the wait can overrun by about one poll interval.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

// X errors (a window that went away, a picture of a window being resized)
// are expected while programs start and end; they fail the call, not the test
// program.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Starts Xvfb on a display number it picks itself and returns that number.
std::optional<std::string> start_xvfb(std::unique_ptr<ChildProcess>& server) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    // Only the read end is closed on exec. The write end has to stay open in Xvfb, which reports
    // its display number on the descriptor named by -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // With -noreset the server keeps its state when its last client disconnects, so a program that
    // exits does not wipe the display between launches.
    server = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset"},
        std::vector<std::string>{}, true);
    // While this process held a write end of its own, the read end could never report end of file,
    // even after Xvfb had gone.
    close(fds[1]);
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + window_timeout;
    // Each poll waits at most 100 ms, so the loop keeps coming back to check the time limit and
    // whether the server is still alive. One byte is read per round: "9", "9" and a newline end up
    // as ":99".
    while (std::chrono::steady_clock::now() < deadline && server->running()) {
        if (poll(&reader, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) return std::nullopt;
    return ":" + number;
}

// WM_NAME, or the UTF-8 _NET_WM_NAME that toolkits such as SDL set instead.
std::string title_of(Display* display, Window window) {
    // XFetchName allocates the string, which is copied and then freed with XFree. An absent or
    // empty WM_NAME leads on to the second property.
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    if (!title.empty()) return title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length limit of 1024 counts 32-bit units, so up to 4096 bytes of title are read.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Format 8 means the items are bytes, so `count` is the length in bytes and the title
        // needs no terminator.
        if (format == 8) title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

}  // namespace

// The order matters: the server picks the display number, the connection needs that number, and
// the manager's start-up check maps windows over that connection. When the server or the
// connection fails, `display_` stays null and ok() is false.
WindowHarness::WindowHarness(WindowManager manager) {
    // The handler is global to the process. Xlib's default one ends the program on the first
    // error, so it is replaced before any connection exists.
    XSetErrorHandler(ignore_x_error);
    const auto name = start_xvfb(server_);
    if (!name) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    display_name_ = *name;
    if (!connect()) return;
    if (manager == WindowManager::openbox && !start_window_manager()) {
        ADD_FAILURE() << "openbox did not start on " << display_name_;
    }
}

// `server_` stays empty here, so the destructor closes the connection but leaves the display
// running for its owner.
WindowHarness::WindowHarness(ExistingDisplay display) : display_name_(std::move(display.name)) {
    XSetErrorHandler(ignore_x_error);
    connect();
}

// Opens the harness's own connection (the server may still be starting) and
// checks for XTEST, which every key press needs.
bool WindowHarness::connect() {
    const auto deadline = std::chrono::steady_clock::now() + window_timeout;
    // XOpenDisplay returns null while nobody listens on the display yet, so it is tried again
    // every 20 ms for up to 30 s.
    while (display_ == nullptr && std::chrono::steady_clock::now() < deadline) {
        display_ = XOpenDisplay(display_name_.c_str());
        if (display_ == nullptr) std::this_thread::sleep_for(poll_interval);
    }
    if (display_ == nullptr) {
        ADD_FAILURE() << "Xvfb on " << display_name_ << " accepts no connection";
        return false;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (XTestQueryExtension(x(display_), &event_base, &error_base, &major, &minor) == 0) {
        ADD_FAILURE() << "Xvfb has no XTEST extension";
    }
    return true;
}

WindowHarness::~WindowHarness() {
    // Teardown runs in the reverse order of start-up. The connection must close before the server
    // stops, because Xlib ends the whole process when a connection it is using breaks.
    if (window_manager_) window_manager_->stop(SIGTERM);
    if (display_ != nullptr) XCloseDisplay(x(display_));
    if (server_) server_->stop(SIGTERM);
}

// Starts openbox and waits until it manages new windows. Its properties on the
// root appear before it is done starting, and a window mapped then can stay
// unmanaged, so a probe window is mapped until the manager lists it.
bool WindowHarness::start_window_manager() {
    window_manager_ =
        std::make_unique<ChildProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                       std::vector<std::string>{"DISPLAY=" + display_name_}, true);
    if (!window_manager_->started()) return false;
    Display* display = x(display_);
    const auto deadline = std::chrono::steady_clock::now() + window_timeout;
    while (std::chrono::steady_clock::now() < deadline && window_manager_->running()) {
        // Every round uses a new probe, since one mapped too early may stay unmanaged for good. A
        // probe gets 2 s to appear in the list, then it is destroyed and the next one is tried,
        // until the 30 s are used up or openbox exits.
        const Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, probe);
        // XSync sends the buffered requests and waits until the server has processed them, so the
        // 2 s start with the probe really mapped.
        XSync(display, False);
        bool managed = false;
        const auto probe_deadline = std::chrono::steady_clock::now() + 2s;
        while (!managed && std::chrono::steady_clock::now() < probe_deadline) {
            std::this_thread::sleep_for(poll_interval);
            const std::vector<WindowId> clients = managed_clients();
            // The manager lists client windows and not its frames, so the probe is found under its
            // own id.
            managed = std::find(clients.begin(), clients.end(), probe) != clients.end();
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        if (managed) return true;
    }
    return false;
}

namespace {

// A 32-bit property of a window, each value as Xlib returns it (a long).
std::vector<unsigned long> long_property(Display* display, WindowId window, const char* property,
                                         Atom wanted_type) {
    std::vector<unsigned long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The limit of 1 << 20 units allows 4 MiB of data. A property that is missing or has another
    // type yields no items, so the caller gets an empty list and cannot tell these cases apart.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1L << 20,
                           False, wanted_type, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32) {
        // For format 32 Xlib hands over an array of C longs, 8 bytes each on 64-bit Linux,
        // although the values are 32 bits wide. Reading them as 32-bit integers would give every
        // value followed by its upper half.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    // Xlib may return a buffer even when the format is not the wanted one, so it is freed outside
    // the check above.
    if (data != nullptr) XFree(data);
    return values;
}

// A list of windows the manager keeps on the root, in its order.
std::vector<WindowId> root_window_list(Display* display, const char* property) {
    return long_property(display, DefaultRootWindow(display), property, XA_WINDOW);
}

}  // namespace

std::vector<unsigned long> WindowHarness::cardinal_property(WindowId window,
                                                            const std::string& name) {
    if (display_ == nullptr) return {};
    // With 64-bit longs, a value of 0xFF102030 arrives as 0xFFFFFFFFFF102030. The mask below turns
    // it back into 0xFF102030, while values under 0x80000000 pass unchanged.
    std::vector<unsigned long> values =
        long_property(x(display_), window, name.c_str(), XA_CARDINAL);
    // Xlib hands 32-bit values over sign-extended into longs; a CARDINAL has none.
    for (unsigned long& value : values) value &= 0xFFFFFFFFul;
    return values;
}

// The windows the manager manages, bottom first, as it lists them.
std::vector<WindowId> WindowHarness::managed_clients() {
    // This does not test `display_`; its callers have done so or run after connect() has
    // succeeded.
    return root_window_list(x(display_), "_NET_CLIENT_LIST");
}

std::unique_ptr<ChildProcess> WindowHarness::launch(const std::string& path,
                                                    const std::vector<std::string>& arguments,
                                                    const std::vector<std::string>& environment) {
    std::vector<std::string> env{"DISPLAY=" + display_name_};
    env.insert(env.end(), environment.begin(), environment.end());  // later entries win
    auto child = std::make_unique<ChildProcess>(path, arguments, env);
    // EXPECT_TRUE records the failure and carries on, so the caller gets a non-null child even
    // when the program did not start.
    EXPECT_TRUE(child->started()) << "could not start " << path;
    return child;
}

std::vector<WindowHarness::TopLevel> WindowHarness::top_level_windows() {
    std::vector<TopLevel> found;
    if (display_ == nullptr) return found;
    Display* display = x(display_);
    // Under a manager the root's children are mostly its frames, so the client list is read
    // instead. Without one, the programs' top-level windows are themselves children of the root.
    if (has_window_manager()) {
        for (const WindowId client : managed_clients()) {
            XWindowAttributes attributes{};
            // A window can vanish between being listed and being asked about. The query then
            // returns 0, thanks to the ignored X error, and the window is left out.
            if (XGetWindowAttributes(display, client, &attributes) == 0) continue;
            // IsViewable requires the window and all its ancestors to be mapped, so minimized
            // windows do not count.
            if (attributes.map_state != IsViewable) continue;
            found.push_back({client, title_of(display, client)});
        }
        return found;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
        if (attributes.map_state != IsViewable) continue;
        found.push_back({children[i], title_of(display, children[i])});
    }
    // Xlib allocates the child array, and it stays null when the root has no children.
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<WindowId> WindowHarness::find_window(const std::string& title,
                                                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The windows are looked at once before the time is checked, so even a zero timeout finds a
    // window that is already there. The title must match exactly, and the first match wins.
    do {
        for (const TopLevel& window : top_level_windows()) {
            if (window.title == title) return window.id;
        }
        std::this_thread::sleep_for(poll_interval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string WindowHarness::window_title(WindowId window) {
    return display_ == nullptr ? std::string{} : title_of(x(display_), window);
}

std::optional<ScreenImage> WindowHarness::capture(WindowId window) {
    if (display_ == nullptr) return std::nullopt;
    Display* display = x(display_);
    // The server refuses the request when the rectangle does not fit inside the window or the
    // window is not viewable. That error is ignored, the result is null and the caller gets
    // nothing. From a larger window only the top left part is taken.
    XImage* image = XGetImage(display, window, 0, 0, ScreenImage::width, ScreenImage::height,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(ScreenImage::width * ScreenImage::height));
    // In this layout a row can be copied whole, with each little-endian word holding 0xRRGGBB. Any
    // other layout goes through XGetPixel, which is slower but deals with byte order and pixel
    // size.
    const bool plain_rgb = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                           image->blue_mask == 0xFF;
    for (int y = 0; y < ScreenImage::height; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y * ScreenImage::width);
        if (plain_rgb) {
            // Depth 24 TrueColor, as Xvfb gives it: the palette's 0xRRGGBB.
            std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                        ScreenImage::width * sizeof(std::uint32_t));
            // At depth 24 the top byte of each word carries no colour and may hold anything.
            // Clearing it makes 0xFF0000AA and 0x000000AA compare as equal.
            for (int px = 0; px < ScreenImage::width; ++px) row[px] &= 0xFFFFFFu;
        } else {
            for (int px = 0; px < ScreenImage::width; ++px) {
                row[px] = static_cast<std::uint32_t>(XGetPixel(image, px, y) & 0xFFFFFFu);
            }
        }
    }
    // This frees the pixel data along with the image, so it has to come after the last row has
    // been copied.
    XDestroyImage(image);
    return ScreenImage(std::move(pixels));
}

WindowHarness::ScreenWait WindowHarness::wait_for_screen(
    WindowId window, const std::function<bool(const ScreenImage&)>& wanted,
    std::chrono::milliseconds timeout) {
    ScreenWait result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        // A picture that cannot be read is no failure here; the loop simply tries again, for
        // instance while the window is still being resized.
        if (auto image = capture(window)) {
            // The picture is stored before it is judged, so a wait that times out still returns
            // the last one seen. If none could be read, `last` keeps its default value.
            result.last = std::move(*image);
            if (wanted(result.last)) {
                result.found = true;
                return result;
            }
        }
        std::this_thread::sleep_for(poll_interval);
    } while (std::chrono::steady_clock::now() < deadline);
    return result;
}

std::vector<ScreenImage> WindowHarness::sample(WindowId window, int count,
                                               std::chrono::milliseconds interval) {
    std::vector<ScreenImage> samples;
    // Each due time is counted from the previous due time and not from the end of the capture, so
    // delays do not add up. With an interval of 50 ms and a capture of 10 ms, the sleep is 40 ms.
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // Failed captures are dropped, so the result can hold fewer than `count` pictures.
        if (auto image = capture(window)) samples.push_back(std::move(*image));
        next += interval;
        std::this_thread::sleep_until(next);
    }
    return samples;
}

WindowHarness::Size WindowHarness::window_size(WindowId window) {
    // A size of 0 x 0 means that there is no connection or that the window is gone.
    XWindowAttributes attributes{};
    if (display_ == nullptr || XGetWindowAttributes(x(display_), window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

void WindowHarness::resize(WindowId window, int width, int height) {
    if (display_ == nullptr) return;
    XResizeWindow(x(display_), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The sync only shows that the server has handled the request. Under a window manager the
    // request is passed on to the manager, so the new size can come later.
    XSync(x(display_), False);
}

// Callers must have checked `display_`.
void WindowHarness::focus(WindowId window) {
    Display* display = x(display_);
    // Keys go to the focus window; without a window manager nobody else sets
    // it. The pointer is moved in too, for programs that follow it.
    XWarpPointer(display, None, window, 0, 0, 0, 0, 10, 10);
    // If the window stops being viewable, the focus falls back to the pointer root. Setting the
    // focus on a window that is not viewable is an X error, which is ignored, and the focus stays
    // where it was.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

// Returns 0 when no code can be found or bound; real key codes start at 8, so the senders can take
// 0 to mean "skip this key".
unsigned WindowHarness::key_code(unsigned long keysym) {
    Display* display = x(display_);
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (code != 0) return code;
    // The server's keymap lacks the key: bind it to an unused key code.
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    // The search runs from the highest code downwards and takes the first one with no symbol in
    // its unshifted position.
    for (int candidate = last; candidate >= first; --candidate) {
        if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(candidate), 0, 0) == NoSymbol) {
            KeySym symbol = keysym;
            XChangeKeyboardMapping(display, candidate, 1, &symbol, 1);
            XSync(display, False);
            // Other clients are told of the new mapping by an event; the pause gives them time to
            // handle it before the key arrives.
            std::this_thread::sleep_for(key_gap);
            return static_cast<unsigned>(candidate);
        }
    }
    ADD_FAILURE() << "no key code for keysym " << keysym;
    return 0;
}

void WindowHarness::send_key(unsigned code, bool down) {
    if (code == 0) return;
    XTestFakeKeyEvent(x(display_), code, down ? True : False, CurrentTime);
    // XTEST requests wait in Xlib's buffer, so without the sync the pause would pass before the
    // server had seen the key.
    XSync(x(display_), False);
    std::this_thread::sleep_for(key_gap);
}

// The result has one entry per name, in the same order, with 0 for a key that cannot be sent. That
// is why send_key_events() may take front() for a single name.
std::vector<unsigned> WindowHarness::key_codes(const std::vector<std::string>& keys) {
    std::vector<unsigned> codes;
    for (const std::string& key : keys) {
        const KeySym symbol = XStringToKeysym(key.c_str());
        EXPECT_NE(symbol, static_cast<KeySym>(NoSymbol)) << "unknown key name " << key;
        codes.push_back(symbol == NoSymbol ? 0 : key_code(symbol));
    }
    return codes;
}

void WindowHarness::press_keys_in_one_burst(WindowId window, const std::vector<std::string>& keys,
                                            std::chrono::milliseconds gap) {
    if (display_ == nullptr) return;
    focus(window);
    bool first = true;
    // All codes are looked up before the first key is sent. Binding a missing key syncs and
    // pauses, which would tear the burst apart if it happened between two keys.
    for (const unsigned code : key_codes(keys)) {
        if (code == 0) continue;
        // The gap falls only between keys that are sent, so three keys get two gaps. The sync
        // pushes the previous key out before the pause begins.
        if (!first && gap.count() > 0) {
            XSync(x(display_), False);
            std::this_thread::sleep_for(gap);
        }
        first = false;
        XTestFakeKeyEvent(x(display_), code, True, CurrentTime);
        XTestFakeKeyEvent(x(display_), code, False, CurrentTime);
    }
    XSync(x(display_), False);
    std::this_thread::sleep_for(key_gap);
}

void WindowHarness::press_chord(WindowId window, const std::vector<std::string>& keys) {
    if (display_ == nullptr) return;
    focus(window);
    const std::vector<unsigned> codes = key_codes(keys);
    // Alt_L and F4 give Alt down, F4 down, F4 up, Alt up, each followed by the key gap. The
    // reverse release keeps the modifier held until the other key is up.
    for (unsigned code : codes) send_key(code, true);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) send_key(*code, false);
}

void WindowHarness::send_key_events(WindowId window,
                                    const std::vector<std::pair<std::string, bool>>& events) {
    if (display_ == nullptr) return;
    focus(window);
    // A key pressed here stays down on the server until a later event releases it, so the list
    // should end with every key up again.
    for (const auto& [key, down] : events) send_key(key_codes({key}).front(), down);
}

void WindowHarness::press_chords_in_one_burst(WindowId window,
                                              const std::vector<std::vector<std::string>>& chords) {
    if (display_ == nullptr) return;
    focus(window);
    for (const std::vector<std::string>& chord : chords) {
        const std::vector<unsigned> codes = key_codes(chord);
        // The events are queued without a sync. For Control_L+c and then Control_L+v that is
        // Control down, c down, c up, Control up, then the same with v.
        for (const unsigned code : codes) {
            if (code != 0) XTestFakeKeyEvent(x(display_), code, True, CurrentTime);
        }
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
            if (*code != 0) XTestFakeKeyEvent(x(display_), *code, False, CurrentTime);
        }
    }
    XSync(x(display_), False);
    std::this_thread::sleep_for(key_gap);
}

void WindowHarness::press_key(WindowId window, const std::string& key) {
    press_chord(window, {key});
}

void WindowHarness::type_text(WindowId window, const std::string& text) {
    if (display_ == nullptr) return;
    focus(window);
    Display* display = x(display_);
    const unsigned shift = key_code(XK_Shift_L);
    for (char c : text) {
        // Printable ASCII keysyms equal their character codes.
        const KeySym symbol = c == '\n'   ? XK_Return
                              : c == '\b' ? XK_BackSpace
                                          : static_cast<KeySym>(static_cast<unsigned char>(c));
        const unsigned code = key_code(symbol);
        // Shift is needed when the symbol is not on the key's plain level but is on its shifted
        // one. On a US layout "A" shares a key with "a": level 0 gives "a", level 1 gives "A", so
        // Shift is held. For "a" or Return level 0 already matches.
        const bool shifted =
            XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0) != symbol &&
            XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 1) == symbol;
        if (shifted) send_key(shift, true);
        send_key(code, true);
        send_key(code, false);
        if (shifted) send_key(shift, false);
    }
}

// openbox answers a frame extents request in turn with everything the server
// sent it before, so once the answer is there it has handled all of that.
bool WindowHarness::window_manager_caught_up() {
    Display* display = x(display_);
    // The window is never mapped, so the manager does not manage it and it stays invisible to the
    // tests.
    const Window asker =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    // The events are selected before the request goes out, so a quick answer cannot be missed.
    XSelectInput(display, asker, PropertyChangeMask);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = asker;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // The message goes to the root with the two substructure masks because the window manager
    // selects those events there; `asker` in the event says which window the request is about.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    const bool answered = poll_until([&] {
        XEvent event{};
        // This check does not block and takes only events of `asker`, leaving those of other
        // windows in the queue for the calls that wait for them.
        while (XCheckTypedWindowEvent(display, asker, PropertyNotify, &event)) {
            if (event.xproperty.atom == extents) return true;
        }
        return false;
    });
    XDestroyWindow(display, asker);
    XSync(display, False);
    return answered;
}

// Reads the focus changes that have come for the window: whether a grab has
// its keyboard now (`grabbed`: as of the last call).
bool WindowHarness::keyboard_grabbed_away(WindowId window, bool grabbed) {
    // Events are taken in order and the last grab change wins: a FocusOut by grab followed by a
    // FocusIn by ungrab gives false. Ordinary focus moves have another mode and change nothing.
    // With no events, the value passed in is returned.
    XEvent event{};
    while (XCheckWindowEvent(x(display_), window, FocusChangeMask, &event)) {
        if (event.type == FocusOut && event.xfocus.mode == NotifyGrab) grabbed = true;
        if (event.type == FocusIn && event.xfocus.mode == NotifyUngrab) grabbed = false;
    }
    return grabbed;
}

// openbox acts on each key only when it gets to run, and the first key sent
// through XTEST changes the keyboard mapping, upon which it takes its keys
// anew: sent at a fixed pace on a busy machine, Tab could come before openbox
// took Alt+Tab again (the program got it), Alt's release before openbox held
// the keyboard (the program saw it), or the next key while it still held the
// keyboard (the key was lost to it). So every step waits for openbox.
bool WindowHarness::switch_windows_with_alt_tab(WindowId window) {
    if (display_ == nullptr || !has_window_manager()) return false;
    Display* display = x(display_);
    focus(window);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    // XSelectInput replaces this connection's whole mask for the window, so the events already
    // selected are kept in it. The old mask is put back at the end.
    XSelectInput(display, window, attributes.your_event_mask | FocusChangeMask);
    const unsigned alt = key_code(XK_Alt_L);
    const unsigned tab = key_code(XK_Tab);
    send_key(alt, true);
    bool in_step = window_manager_caught_up();  // Alt+Tab is openbox's again
    send_key(tab, true);
    send_key(tab, false);
    // After one failed wait the later ones are skipped, which saves up to 15 s each. The key
    // events are still sent, so Alt is not left held down.
    in_step = in_step && window_manager_caught_up();
    // This is read while Alt is still down, when openbox should be holding the keyboard.
    const bool taken = in_step && keyboard_grabbed_away(window, false);
    send_key(alt, false);
    in_step = in_step && window_manager_caught_up();
    // The check starts from "grabbed", so only an ungrab event that has really come counts as the
    // keyboard being given back.
    const bool given_back = taken && in_step && !keyboard_grabbed_away(window, true);
    XSelectInput(display, window, attributes.your_event_mask);
    XSync(display, False);
    return given_back;
}

bool WindowHarness::lock_indicator_on(const std::string& name) {
    if (display_ == nullptr) return false;
    Display* display = x(display_);
    // `on` keeps this value when the keyboard has no indicator of that name, so an unknown name
    // reads as off.
    Bool on = False;
    XkbGetNamedIndicator(display, XInternAtom(display, name.c_str(), False), nullptr, &on, nullptr,
                         nullptr);
    return on != False;
}

void WindowHarness::send_close_request(WindowId window) {
    if (display_ == nullptr) return;
    Display* display = x(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event straight to the client that created
    // the window, so no window manager is needed. It is only a request, and the program may ask
    // the user or stay open.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

std::optional<WindowHarness::TopLevel> WindowHarness::wait_for_message_box(
    std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Any visible window with a title other than "Untitled" counts as a box, so this relies on the
    // program's own window keeping that title.
    do {
        for (const TopLevel& window : top_level_windows()) {
            // A box may be mapped a moment before its caption is set.
            if (!window.title.empty() && window.title != "Untitled") return window;
        }
        std::this_thread::sleep_for(poll_interval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

bool WindowHarness::no_message_box_within(std::chrono::milliseconds duration) {
    // Success takes the full duration, while a box that appears ends the wait early with false.
    return !wait_for_message_box(duration).has_value();
}

void WindowHarness::answer_message_box(WindowId box, const std::string& key) {
    // SDL's dialog acts on the release of a key it saw pressed.
    press_key(box, key);
}

std::optional<WindowId> WindowHarness::transient_for(WindowId window) {
    Window owner = 0;
    if (display_ == nullptr || XGetTransientForHint(x(display_), window, &owner) == 0) {
        return std::nullopt;
    }
    return owner;
}

std::vector<WindowId> WindowHarness::stacking_order() {
    if (display_ == nullptr) return {};
    // EWMH keeps this list from bottom to top, while _NET_CLIENT_LIST, which managed_clients()
    // reads, goes by the order in which windows were first mapped.
    return root_window_list(x(display_), "_NET_CLIENT_LIST_STACKING");
}

std::optional<WindowId> WindowHarness::input_focus() {
    if (display_ == nullptr) return std::nullopt;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x(display_), &focus, &revert);
    // None means that no window has the focus, and PointerRoot that it follows the pointer;
    // neither is the id of a window.
    if (focus == None || focus == PointerRoot) return std::nullopt;
    return focus;
}

void WindowHarness::activate(WindowId window) {
    if (display_ == nullptr) return;
    Display* display = x(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The event names the window to activate but is sent to the root, where the manager listens.
    // Unlike focus(), this leaves the decision to the manager.
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager or task bar: the user's own request
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

void WindowHarness::close_through_window_manager(WindowId window) {
    if (display_ == nullptr) return;
    Display* display = x(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    // The time comes first and the source second, the reverse of the order in _NET_ACTIVE_WINDOW.
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or task bar: the user's own request
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

void WindowHarness::watch_destruction(WindowId window) {
    if (display_ == nullptr) return;
    // Call this before whatever should destroy the window, since the server reports only what
    // happens after the selection. It replaces any events this connection had selected on the
    // window.
    XSelectInput(x(display_), window, StructureNotifyMask);
    XSync(x(display_), False);
}

bool WindowHarness::destroyed_within(WindowId window, std::chrono::milliseconds timeout) {
    if (display_ == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        XEvent event{};
        // The event waits in the queue, so a window destroyed between the watch and this call is
        // still noticed. Reading removes it, so one destruction answers only one call.
        if (XCheckTypedWindowEvent(x(display_), window, DestroyNotify, &event)) return true;
        std::this_thread::sleep_for(poll_interval);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void WindowHarness::press_key_into_focus(const std::string& key) {
    if (display_ == nullptr) return;
    // Unlike press_key() this does not call focus(), so it shows where the window manager or the
    // program has left the keyboard.
    for (const unsigned code : key_codes({key})) {
        send_key(code, true);
        send_key(code, false);
    }
}

void WindowHarness::destroy_window(WindowId window) {
    if (display_ == nullptr) return;
    // X lets any client destroy another client's window; the program itself keeps running and
    // learns of it through its events.
    XDestroyWindow(x(display_), window);
    XSync(x(display_), False);
}

void WindowHarness::kill_display() {
    // The connection closes before the server dies, since Xlib would end the test process on a
    // broken one. The null pointer then makes ok() false and keeps the destructor from closing it
    // twice.
    if (display_ != nullptr) XCloseDisplay(x(display_));
    display_ = nullptr;
    if (server_) server_->stop(SIGKILL);
}

}  // namespace tarnek::testing
