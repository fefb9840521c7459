// The watcher speaks XCB on a connection of its own: every request's error
// comes back to it as a value, so a dialog that closes between two requests
// costs a failed request, never a call of Xlib's process-wide error handler.
#include "platform/linux/message_box_focus.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/process.h"

namespace tarnek::platform {

namespace {

constexpr unsigned poll_ms = 10;
constexpr unsigned give_up_ms = 10'000;  // a box that never appears

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

bool window_manager_runs(xcb_connection_t* connection, xcb_window_t root) {
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, root), nullptr));
    return attributes == nullptr ||
           (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

bool is_viewable_dialog_of(xcb_connection_t* connection, xcb_window_t window, xcb_window_t owner) {
    const auto transient = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (transient == nullptr || xcb_get_property_value_length(transient.get()) != 4) return false;
    if (*static_cast<xcb_window_t*>(xcb_get_property_value(transient.get())) != owner) return false;
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto reply = owned(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The top-level windows, newest last: the root's children, or under a window
// manager (which puts each into a frame of its own) the clients it lists.
std::vector<xcb_window_t> top_level_windows(xcb_connection_t* connection, xcb_window_t root,
                                            bool managed) {
    std::vector<xcb_window_t> windows;
    if (managed) {
        const auto list = owned(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, root, atom(connection, "_NET_CLIENT_LIST"),
                             XCB_ATOM_WINDOW, 0, 1024),
            nullptr));
        if (list == nullptr) return windows;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        windows.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
        return windows;
    }
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (tree == nullptr) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    return windows;
}

std::optional<xcb_window_t> find_dialog(xcb_connection_t* connection, xcb_window_t root,
                                        xcb_window_t owner, bool managed) {
    const std::vector<xcb_window_t> windows = top_level_windows(connection, root, managed);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (is_viewable_dialog_of(connection, *window, owner)) return *window;
    }
    return std::nullopt;
}

// Asks the window manager to activate the dialog, as an application asks for
// its own window (EWMH _NET_ACTIVE_WINDOW, source 1): a manager may decline
// to focus a new window on its own, for instance when it maps late.
void request_activation(xcb_connection_t* connection, xcb_window_t root, xcb_window_t dialog,
                        xcb_window_t owner) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = dialog;
    message.type = atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 1;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = owner;  // the application's active window
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace

void MessageBoxFocus::start() {
    if (owner_ == 0 || watcher_.joinable()) return;
    try {
        watcher_ = std::thread(&MessageBoxFocus::watch, this);
    } catch (const std::system_error&) {
        // Without the watcher the box still works; it just may lack the keyboard.
    }
}

MessageBoxFocus::~MessageBoxFocus() {
    box_closed_.store(true, std::memory_order_relaxed);
    if (watcher_.joinable()) watcher_.join();
}

void MessageBoxFocus::watch() {
    int screen_number = 0;
    xcb_connection_t* const connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const auto owner = static_cast<xcb_window_t>(owner_);

    const bool managed = window_manager_runs(connection, root);
    const auto before =
        owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::optional<xcb_window_t> dialog;
    for (unsigned waited = 0;
         !dialog && waited < give_up_ms && !box_closed_.load(std::memory_order_relaxed);
         waited += poll_ms) {
        dialog = find_dialog(connection, root, owner, managed);
        if (!dialog) sleep_ms(poll_ms);
    }
    if (dialog && managed) {
        // The manager keeps the dialog above its owner and gives the focus back.
        request_activation(connection, root, *dialog, owner);
    } else if (dialog) {
        const uint32_t top = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, *dialog, XCB_CONFIG_WINDOW_STACK_MODE, &top);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, *dialog, XCB_CURRENT_TIME);
        xcb_flush(connection);
        while (!box_closed_.load(std::memory_order_relaxed)) sleep_ms(poll_ms);
        // The focus fell back to the root with the dialog; return it.
        if (before != nullptr) {
            xcb_set_input_focus(connection, before->revert_to, before->focus, XCB_CURRENT_TIME);
        }
    }
    xcb_disconnect(connection);
}

}  // namespace tarnek::platform
