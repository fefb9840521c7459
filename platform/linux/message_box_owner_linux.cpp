#include "platform/linux/message_box_owner.h"

namespace tarnek::platform {

// SDL's video is started only to wrap the owner: it must leave the process
// as it was. The hints are set with the highest priority so that no
// environment variable undoes them.
bool MessageBoxOwner::start_video() {
    // SIGINT and SIGTERM keep ending TARNEK, not queueing a quit event.
    sdl_.set_hint_with_priority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // Starting SDL's video would otherwise switch the screen saver off.
    sdl_.set_hint_with_priority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
    // The owner is an X window, also on a Wayland desktop (through Xwayland).
    sdl_.set_hint_with_priority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    return sdl_.init_sub_system(SDL_INIT_VIDEO) == 0;
}

SDL_Window* MessageBoxOwner::window_for(WindowHandle owner) {
    if (owner == 0) return nullptr;
    if (!video_tried_) {
        video_tried_ = true;
        video_started_ = start_video();
    }
    if (!video_started_) return nullptr;
    if (wrapped_ != owner) {
        window_ = sdl_.create_window_from(reinterpret_cast<const void*>(owner));
        wrapped_ = window_ != nullptr ? owner : 0;
    }
    return window_;
}

}  // namespace tarnek::platform
