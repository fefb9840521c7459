// The owner of a message box on X11: SDL's dialog is made transient for its
// parent window and modal only when it is given one of SDL's own windows, so
// the program window, made by freeglut, is wrapped as an SDL window.
#pragma once

#include "platform/linux/sdl_library.h"
#include "platform/message_box.h"

namespace tarnek::platform {

// Starts SDL's video on first need and keeps the wrapper of the last owner.
// Not thread-safe: its one instance is used under the message boxes' lock.
class MessageBoxOwner {
public:
    explicit MessageBoxOwner(const SdlLibrary& sdl) : sdl_(sdl) {}

    // SDL's window for `owner`; nullptr for no owner, or when SDL's video
    // cannot be started on the display.
    SDL_Window* window_for(WindowHandle owner);

private:
    bool start_video();

    const SdlLibrary& sdl_;
    bool video_tried_ = false;
    bool video_started_ = false;
    WindowHandle wrapped_ = 0;
    SDL_Window* window_ = nullptr;
};

}  // namespace tarnek::platform
