#include "platform/message_box.h"

#include <atomic>

#include "platform/native_message_box.h"

namespace tarnek::platform {
namespace {
// Written by tests before the boxes are used; read by whichever thread shows one.
std::atomic<MessageBoxHandler> replacement_handler{nullptr};
}  // namespace

MessageAnswer show_message_box(const MessageBoxRequest& request) {
    if (MessageBoxHandler handler = replacement_handler.load(std::memory_order_acquire)) {
        return handler(request);
    }
    return show_native_message_box(request);
}

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) {
    return replacement_handler.exchange(handler, std::memory_order_acq_rel);
}

}  // namespace tarnek::platform
