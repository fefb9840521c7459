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
    explicit MessageBoxFocus(WindowHandle owner) : owner_(owner) {}
    // Starts the watcher, which gives up at once when a window manager runs.
    // Called in the parent right after SDL has forked the box's process:
    // a thread started before the fork could hold a lock of the allocator at
    // the moment of the fork and leave the child stuck on it. Does nothing
    // for no owner or when the thread cannot be started.
    void start();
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
