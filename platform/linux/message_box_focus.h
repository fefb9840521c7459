// The keyboard for a message box, with and without a window manager.
//
// A window manager keeps a transient dialog above its owner, but may decline
// to focus it when it appears (openbox does when the dialog maps late after
// the last key). Without a manager nobody moves the focus at all, and SDL's
// dialog would leave the keys with the program window. So while a box is
// shown, a watcher finds the dialog (viewable, transient for the owner) and
// asks the manager to activate it, or, without one, raises it and gives it
// the focus itself, and gives the focus back when the box is gone.
#pragma once

#include <atomic>
#include <thread>

#include "platform/message_box.h"

namespace tarnek::platform {

class MessageBoxFocus {
public:
    explicit MessageBoxFocus(WindowHandle owner) : owner_(owner) {}
    // Starts the watcher. Called in the parent right after SDL has forked the box's process:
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
