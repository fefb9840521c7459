// Message boxes: the one way TARNEK tells the user about an error.
//
// The runtime asks for a box with an owner window, a text, a caption, its
// buttons and system modality, and waits for the answer. Each platform shows
// a real dialog of its own; tests put a double in its place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_handle.h"

namespace tarnek::platform {

enum class MessageButtons : std::uint8_t { ok, yes_no };

// `failed` means the box could not be shown at all.
enum class MessageAnswer : std::uint8_t { ok, yes, no, failed };

struct MessageBoxRequest {
    WindowHandle owner = 0;
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::ok;
    bool system_modal = true;
};

// Shows the box and blocks the calling thread until it is answered.
MessageAnswer show_message_box(const MessageBoxRequest& request);

using MessageBoxHandler = MessageAnswer (*)(const MessageBoxRequest&);

// The boxes of this process, chosen by its host before any thread shows one:
// the window host installs the system's own dialogs (show_native_message_box),
// a terminal host draws its boxes in the terminal. Until a host has installed
// them, a box counts as not shown (MessageAnswer::failed).
void install_message_boxes(MessageBoxHandler boxes);

// Lets a test answer boxes instead of the process's own. Returns the handler
// that was in place; passing nullptr puts the process's own boxes back.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);

}  // namespace tarnek::platform
