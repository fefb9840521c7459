// Message boxes on Linux: SDL2's dialog, which draws a real X11 window of its
// own and answers to the keyboard (Enter for the default, Esc for No).
#include <SDL.h>

#include <array>

#include "platform/native_message_box.h"

namespace tarnek::platform {

MessageAnswer show_native_message_box(const MessageBoxRequest& request) {
    // SDL shows a box without SDL_Init and cannot take a foreign window as its
    // parent, so the owner is not passed on here.
    constexpr int yes_id = 1;
    constexpr int no_id = 2;
    constexpr int ok_id = 3;
    const std::array<SDL_MessageBoxButtonData, 2> yes_no{{
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yes_id, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, no_id, "No"},
    }};
    const std::array<SDL_MessageBoxButtonData, 1> ok{{
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ok_id,
         "OK"},
    }};
    const bool asks = request.buttons == MessageButtons::yes_no;

    SDL_MessageBoxData data{};
    data.flags = asks ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    data.window = nullptr;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = asks ? static_cast<int>(yes_no.size()) : static_cast<int>(ok.size());
    data.buttons = asks ? yes_no.data() : ok.data();
    data.colorScheme = nullptr;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return MessageAnswer::failed;
    }
    switch (pressed) {
        case yes_id:
            return MessageAnswer::yes;
        case no_id:
            return MessageAnswer::no;
        case ok_id:
            return MessageAnswer::ok;
        default:
            return asks ? MessageAnswer::no : MessageAnswer::ok;  // closed by the window manager
    }
}

}  // namespace tarnek::platform
