#include "platform/message_box.h"

#include <atomic>

namespace tarnek::platform {
namespace {
// The host's boxes: written once by the host at start-up, before the threads
// that show boxes start. The replacement: written by tests before the boxes are
// used. Both read by whichever thread shows a box.
std::atomic<MessageBoxHandler> process_boxes{nullptr};
std::atomic<MessageBoxHandler> replacement_handler{nullptr};
}  // namespace

MessageAnswer show_message_box(const MessageBoxRequest& request) {
    if (MessageBoxHandler handler = replacement_handler.load(std::memory_order_acquire)) {
        return handler(request);
    }
    if (MessageBoxHandler boxes = process_boxes.load(std::memory_order_acquire)) {
        return boxes(request);
    }
    return MessageAnswer::failed;
}

void install_message_boxes(MessageBoxHandler boxes) {
    process_boxes.store(boxes, std::memory_order_release);
}

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) {
    return replacement_handler.exchange(handler, std::memory_order_acq_rel);
}

}  // namespace tarnek::platform
