// Drives the real program window for tests named *_window_test.cpp: a private
// Xvfb server (without a window manager, or with openbox running on it as on a
// desktop), the program started on it, its window read
// back as page text, real key presses through XTEST, the close request, and
// the message boxes the program shows.
//
// Every wait has a bounded, generous time limit (tests also run under
// sanitizers on two cores) and reports a failure instead of hanging.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/screen_image.h"

namespace tarnek::testing {

using namespace std::chrono_literals;

using WindowId = unsigned long;  // an X11 window

inline constexpr auto window_timeout = 30s;  // start-up under sanitizers is slow
inline constexpr auto screen_timeout = 15s;
inline constexpr auto exit_timeout = 15s;

enum class WindowManager { none, openbox };

// A display somebody else runs (the harness then starts no server).
struct ExistingDisplay {
    std::string name;
};

class WindowHarness {
public:
    // Starts the private display, and the window manager when one is asked for.
    explicit WindowHarness(WindowManager manager = WindowManager::none);
    explicit WindowHarness(ExistingDisplay display);
    ~WindowHarness();
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // False when the display could not be started (a failure is reported).
    bool ok() const { return display_ != nullptr; }
    bool has_window_manager() const { return window_manager_ != nullptr; }
    const std::string& display_name() const { return display_name_; }

    // Starts a program on the display. `environment` may override DISPLAY.
    std::unique_ptr<ChildProcess> launch(const std::string& path,
                                         const std::vector<std::string>& arguments = {},
                                         const std::vector<std::string>& environment = {});

    // Top-level windows that are mapped, with their titles (WM_NAME). Under a
    // window manager these are the client windows it manages (_NET_CLIENT_LIST),
    // not its frames.
    struct TopLevel {
        WindowId id = 0;
        std::string title;
    };
    std::vector<TopLevel> top_level_windows();
    std::optional<WindowId> find_window(const std::string& title,
                                        std::chrono::milliseconds timeout = window_timeout);
    // The program's window, titled "Untitled".
    std::optional<WindowId> program_window(std::chrono::milliseconds timeout = window_timeout) {
        return find_window("Untitled", timeout);
    }
    std::string window_title(WindowId window);
    // A CARDINAL property of the window (_NET_WM_ICON), empty when it has none.
    std::vector<unsigned long> cardinal_property(WindowId window, const std::string& name);

    // The window's 640 x 400 picture; nothing when it cannot be read (for
    // instance while it is smaller).
    std::optional<ScreenImage> capture(WindowId window);
    struct ScreenWait {
        bool found = false;
        ScreenImage last;  // the last picture read, for the failure message
    };
    ScreenWait wait_for_screen(WindowId window,
                               const std::function<bool(const ScreenImage&)>& wanted,
                               std::chrono::milliseconds timeout = screen_timeout);
    // `count` pictures, `interval` apart.
    std::vector<ScreenImage> sample(WindowId window, int count, std::chrono::milliseconds interval);

    struct Size {
        int width = 0;
        int height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    Size window_size(WindowId window);
    void resize(WindowId window, int width, int height);

    // Keyboard, to the given window. Key names are X keysym names ("Return",
    // "BackSpace", "Escape", "Pause", "F4", "Alt_L", "Control_L").
    void type_text(WindowId window, const std::string& text);  // Shift as needed
    void press_key(WindowId window, const std::string& key);
    // Presses and releases each key in turn with no pause between them, so
    // the program receives them as one burst (keys typed faster than it polls);
    // or with `gap` between one key and the next.
    void press_keys_in_one_burst(WindowId window, const std::vector<std::string>& keys,
                                 std::chrono::milliseconds gap = std::chrono::milliseconds(0));
    // Holds the keys down in order and lets them go in reverse (Alt_L + F4).
    void press_chord(WindowId window, const std::vector<std::string>& keys);
    // Presses (true) and releases (false) the keys in the order given, with the
    // same gap as a chord.
    void send_key_events(WindowId window, const std::vector<std::pair<std::string, bool>>& events);
    // Presses each chord in turn, in one burst as above: its keys held down in
    // order and let go in reverse.
    void press_chords_in_one_burst(WindowId window,
                                   const std::vector<std::vector<std::string>>& chords);

    // Alt+Tab under openbox as a person types it: Alt held, Tab pressed and let
    // go, Alt let go only once openbox holds the keyboard (so the program never
    // sees Alt go up). True when openbox took the keyboard from `window` and
    // gave it back (a FocusOut of mode NotifyGrab, then a FocusIn of mode
    // NotifyUngrab), so that the next key reaches the window.
    bool switch_windows_with_alt_tab(WindowId window);

    // Whether the keyboard's named indicator ("Num Lock", "Caps Lock") is on.
    bool lock_indicator_on(const std::string& name);

    // What the close button does without a window manager: WM_DELETE_WINDOW.
    void send_close_request(WindowId window);

    // A top-level window other than the program's, i.e. a message box.
    std::optional<TopLevel> wait_for_message_box(
        std::chrono::milliseconds timeout = screen_timeout);
    // True when no message box appeared within `duration`.
    bool no_message_box_within(std::chrono::milliseconds duration);
    // SDL's dialogs: "Return" picks the default (Yes or OK), "Escape" No.
    void answer_message_box(WindowId box, const std::string& key);

    // Ownership, stacking and focus as the window manager and the server see
    // them: WM_TRANSIENT_FOR; the managed clients bottom first
    // (_NET_CLIENT_LIST_STACKING); the window with the keyboard focus.
    std::optional<WindowId> transient_for(WindowId window);
    std::vector<WindowId> stacking_order();
    std::optional<WindowId> input_focus();
    // Asks the window manager to activate the window, as a task bar does.
    void activate(WindowId window);
    // Asks the window manager to close the window, as its close button does
    // (_NET_CLOSE_WINDOW); the manager then sends the close request.
    void close_through_window_manager(WindowId window);
    // Whether `window` was destroyed within `timeout` since the watch began
    // (another window may get its id once it is gone).
    void watch_destruction(WindowId window);
    bool destroyed_within(WindowId window, std::chrono::milliseconds timeout = screen_timeout);
    // A key pressed and released wherever the keyboard focus is now.
    void press_key_into_focus(const std::string& key);

    // What another client can do to the program: destroy its window, or take
    // the display away (the server is killed; the harness's own connection
    // is closed first and every later call does nothing).
    void destroy_window(WindowId window);
    void kill_display();

private:
    void focus(WindowId window);
    unsigned key_code(unsigned long keysym);
    std::vector<unsigned> key_codes(const std::vector<std::string>& key_names);
    void send_key(unsigned code, bool down);
    bool window_manager_caught_up();
    bool keyboard_grabbed_away(WindowId window, bool grabbed);

    bool connect();
    std::vector<WindowId> managed_clients();
    bool start_window_manager();

    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> window_manager_;
    std::string display_name_;
    void* display_ = nullptr;  // the X11 Display, kept out of this header
};

}  // namespace tarnek::testing
