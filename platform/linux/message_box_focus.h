// The keyboard for a message box on a display without a window manager.
//
// A window manager gives a new dialog the keyboard and keeps it above its
// owner. Without one nobody moves the focus, and SDL's dialog would leave the
// keys with the program window. While a box is shown, a watcher finds the
// dialog (mapped, transient for the owner) and gives it the focus once; when
// the box is gone the focus goes back to where it was.
#pragma once

#include <atomic>
#include <thread>

#include "platform/message_box.h"

namespace tarnek::platform {

class MessageBoxFocus {
public:
    // Starts the watcher when `owner` is set and no window manager runs; does
    // nothing when the watcher cannot be started.
    explicit MessageBoxFocus(WindowHandle owner);
    // Stops the watcher and puts the focus back, once the box has closed.
    ~MessageBoxFocus();
    MessageBoxFocus(const MessageBoxFocus&) = delete;
    MessageBoxFocus& operator=(const MessageBoxFocus&) = delete;

private:
    void watch();

    WindowHandle owner_;
    std::atomic<bool> box_closed_{false};  // set by the showing thread, read by the watcher
    std::thread watcher_;
};

}  // namespace tarnek::platform
