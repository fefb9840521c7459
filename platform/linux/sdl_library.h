// SDL2, loaded when the first message box needs it rather than at start-up:
// linked, it mapped SDL and the audio and Wayland libraries it pulls in
// before the first frame, only for a box that most runs never show.
//
// The function types come from SDL's own headers, so a call through these
// pointers is checked against SDL's declarations as a linked call would be.
#pragma once

#include <SDL.h>

namespace tarnek::platform {

struct SdlLibrary {
    decltype(&SDL_SetHintWithPriority) set_hint_with_priority = nullptr;
    decltype(&SDL_InitSubSystem) init_sub_system = nullptr;
    decltype(&SDL_CreateWindowFrom) create_window_from = nullptr;
    decltype(&SDL_ShowMessageBox) show_message_box = nullptr;
};

// The library with every function resolved, loaded on the first call and kept
// for the life of the process; nullptr when it cannot be loaded.
const SdlLibrary* sdl_library();

}  // namespace tarnek::platform
