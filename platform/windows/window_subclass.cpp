#include "platform/windows/window_subclass.h"

#include <optional>
#include <vector>

namespace tarnek::platform::windows {

namespace {

// Everything below is touched only on the window thread: by the calls of the
// host and by the window procedure, which Windows runs on the thread that
// created the window.
struct Subclass {
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    CloseHandler on_close = nullptr;
    bool collecting_keys = false;
    bool damaged = true;
    // Keys wait here only until the host has named its handler (its first
    // drain) or while one is being handed over; after that each goes to the
    // handler from the window procedure at once, in its place among the keys
    // freeglut reports.
    std::vector<WindowKeyEvent> keys;
    WindowKeyHandler handler = nullptr;
    bool handing_over = false;
};
Subclass subclass;

bool control_held() { return GetKeyState(VK_CONTROL) < 0; }

std::optional<ControlKey> unreported_key(WPARAM virtual_key) {
    switch (virtual_key) {
        // Windows turns Ctrl+Pause into VK_CANCEL itself; the test of Ctrl
        // covers a keyboard driver that does not.
        case VK_PAUSE:
            return control_held() ? ControlKey::break_key : ControlKey::pause;
        case VK_CANCEL:
            return ControlKey::break_key;
        case VK_SCROLL:
            return ControlKey::scroll_lock;
        case VK_CAPITAL:
            return ControlKey::caps_lock;
        default:
            return std::nullopt;
    }
}

// Hands the waiting keys to the handler, oldest first. A handler that pumps
// messages may bring this back; the inner call leaves the keys to the outer
// one, so that they stay in order.
void hand_over_keys() {
    if (subclass.handler == nullptr || subclass.handing_over) return;
    subclass.handing_over = true;
    for (std::size_t next = 0; next < subclass.keys.size(); ++next) {
        subclass.handler(subclass.keys[next]);
    }
    subclass.keys.clear();
    subclass.handing_over = false;
}

LRESULT CALLBACK program_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE:
            if (subclass.on_close != nullptr) {
                subclass.on_close();
                return 0;  // the window stays; the host ends the process
            }
            break;
        case WM_PAINT:
            subclass.damaged = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (subclass.collecting_keys) {
                if (const auto key = unreported_key(wparam)) {
                    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
                    subclass.keys.push_back({KeyInput::control(*key), down});
                    hand_over_keys();
                }
            }
            break;
        default:
            break;
    }
    return CallWindowProcA(subclass.previous, window, message, wparam, lparam);
}

}  // namespace

bool subclass_window(HWND window) {
    if (window == nullptr) return false;
    if (subclass.window != nullptr) return subclass.window == window;
    const LONG_PTR previous = SetWindowLongPtrA(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&program_window_procedure));
    if (previous == 0) return false;
    subclass.window = window;
    subclass.previous = reinterpret_cast<WNDPROC>(previous);
    return true;
}

void set_close_handler(CloseHandler on_close) { subclass.on_close = on_close; }

void start_collecting_keys() { subclass.collecting_keys = true; }

void drain_collected_keys(WindowKeyHandler handler) {
    if (handler == nullptr) return;
    subclass.handler = handler;
    hand_over_keys();
}

bool take_damage() {
    const bool was = subclass.damaged;
    subclass.damaged = false;
    return was;
}

}  // namespace tarnek::platform::windows
