// The watcher speaks XCB on a connection of its own: every request's error
// comes back to it as a value, so a dialog that closes between two requests
// costs a failed request, never a call of Xlib's process-wide error handler.
#include "platform/linux/message_box_focus.h"

#include <xcb/xcb.h>

#include <cstdlib>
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

std::optional<xcb_window_t> find_dialog(xcb_connection_t* connection, xcb_window_t root,
                                        xcb_window_t owner) {
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (tree == nullptr) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = count - 1; i >= 0; --i) {  // top first: the newest dialog
        if (is_viewable_dialog_of(connection, children[i], owner)) return children[i];
    }
    return std::nullopt;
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

    if (!window_manager_runs(connection, root)) {
        const auto before =
            owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::optional<xcb_window_t> dialog;
        for (unsigned waited = 0;
             !dialog && waited < give_up_ms && !box_closed_.load(std::memory_order_relaxed);
             waited += poll_ms) {
            dialog = find_dialog(connection, root, owner);
            if (!dialog) sleep_ms(poll_ms);
        }
        if (dialog) {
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
    }
    xcb_disconnect(connection);
}

}  // namespace tarnek::platform
