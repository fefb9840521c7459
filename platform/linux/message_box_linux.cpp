// Message boxes on Linux: SDL2's dialog, which draws a real X11 window of its
// own and answers to the keyboard (Enter for the default, Esc for No: SDL's
// buttons take no other keys). Given the program window as its parent it is
// transient for it and modal, so a window manager keeps it above the window
// and gives it the keyboard. Only Yes or No answers a Yes/No box: closed
// through the window manager, it is shown again.
//
// SDL shows the box from a forked child of the calling thread. That child
// holds copies of every X connection of the process; left behind by a killed
// TARNEK it would keep the box and the program window on the screen. So the
// child is made to die with the thread that forked it, which in TARNEK lives
// until the process ends.
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <mutex>
#include <optional>

#include "platform/linux/message_box_focus.h"
#include "platform/linux/message_box_owner.h"
#include "platform/linux/sdl_library.h"
#include "platform/native_message_box.h"
#include "platform/utf8_text.h"

namespace tarnek::platform {

namespace {

// Set by a thread around its call into SDL's dialog, so that only the fork
// SDL makes for a box is tied to its parent (thread-local: the forked child
// keeps the forking thread's value), and the box's focus watcher, started in
// the parent once that fork is done.
thread_local bool forking_for_box = false;
thread_local MessageBoxFocus* focus_after_fork = nullptr;

// The process that shows the boxes; written once before the first box.
pid_t box_parent = 0;

void on_fork_in_parent() {
    if (forking_for_box && focus_after_fork != nullptr) focus_after_fork->start();
}

void on_fork_in_child() {
    if (!forking_for_box) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the request took hold.
    if (getppid() != box_parent) _exit(1);
}

// SDL's state is not thread-safe; boxes from different threads (the window
// thread's "Alert", the program thread's boxes) are shown one after another.
struct BoxState {
    std::mutex lock;
    const SdlLibrary* sdl = nullptr;
    std::optional<MessageBoxOwner> owner;
};

BoxState& box_state() {
    static BoxState* const state = [] {
        auto* made = new BoxState;  // never destroyed: threads outlive main
        made->sdl = sdl_library();
        if (made->sdl != nullptr) made->owner.emplace(*made->sdl);
        box_parent = getpid();
        pthread_atfork(nullptr, on_fork_in_parent, on_fork_in_child);
        return made;
    }();
    return *state;
}

constexpr int yes_id = 1;
constexpr int no_id = 2;
constexpr int ok_id = 3;

// The answer of a box that came up and went: nothing for a Yes/No box closed
// by the window manager, which is no answer at all; for an OK box every way
// out of it counts as OK.
std::optional<MessageAnswer> answer_of(int pressed, bool asks) {
    switch (pressed) {
        case yes_id:
            return MessageAnswer::yes;
        case no_id:
            return MessageAnswer::no;
        default:
            if (asks) return std::nullopt;
            return MessageAnswer::ok;
    }
}

// Shows the box once; the button pressed, -1 when it was closed without one,
// or nothing when it could not be shown.
std::optional<int> show_once(const SdlLibrary& sdl, const SDL_MessageBoxData& data,
                             WindowHandle owner) {
    int pressed = -1;
    MessageBoxFocus focus(data.window != nullptr ? owner : 0);
    forking_for_box = true;
    focus_after_fork = &focus;
    const int shown = sdl.show_message_box(&data, &pressed);
    focus_after_fork = nullptr;
    forking_for_box = false;
    if (shown != 0) return std::nullopt;
    return pressed;
}

}  // namespace

MessageAnswer show_native_message_box(const MessageBoxRequest& request) {
    BoxState& state = box_state();
    const std::lock_guard<std::mutex> hold(state.lock);
    if (state.sdl == nullptr) return MessageAnswer::failed;

    const std::array<SDL_MessageBoxButtonData, 2> yes_no{{
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yes_id, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, no_id, "No"},
    }};
    const std::array<SDL_MessageBoxButtonData, 1> ok{{
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ok_id,
         "OK"},
    }};
    const bool asks = request.buttons == MessageButtons::yes_no;
    // SDL takes UTF-8 only; the caption carries the program name's raw bytes.
    const std::string caption = valid_utf8(request.caption);
    const std::string text = valid_utf8(request.text);

    SDL_MessageBoxData data{};
    data.flags = asks ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR;
    data.window = state.owner->window_for(request.owner);
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = asks ? static_cast<int>(yes_no.size()) : static_cast<int>(ok.size());
    data.buttons = asks ? yes_no.data() : ok.data();
    data.colorScheme = nullptr;

    for (;;) {
        const std::optional<int> pressed = show_once(*state.sdl, data, request.owner);
        if (!pressed) return MessageAnswer::failed;
        if (const std::optional<MessageAnswer> answer = answer_of(*pressed, asks)) return *answer;
    }
}

}  // namespace tarnek::platform
