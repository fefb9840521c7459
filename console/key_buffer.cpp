// The keystroke ring between the key handlers and the program thread.
#include "console/key_buffer.h"

#include "console/run_control.h"

namespace tarnek {
namespace {

constexpr std::uint8_t next_index(std::uint8_t index) {
    return static_cast<std::uint8_t>((index + 1) % key_buffer_slots);
}

}  // namespace

KeyBuffer& key_buffer() {
    // Created before any thread starts (first use at start-up) and never
    // destroyed while threads may still use it.
    static KeyBuffer* const buffer = new KeyBuffer{};
    return *buffer;
}

void reset_key_buffer() {
    KeyBuffer& buffer = key_buffer();
    buffer.slots = {};
    buffer.read_index.store(0, std::memory_order_relaxed);
    buffer.write_index.store(0, std::memory_order_relaxed);
}

int waiting_keys() {
    const KeyBuffer& buffer = key_buffer();
    const int write = buffer.write_index.load(std::memory_order_relaxed);
    // Acquire: the consumer has finished reading the slots it gave back.
    const int read = buffer.read_index.load(std::memory_order_acquire);
    return (write - read + key_buffer_slots) % key_buffer_slots;
}

bool push_key(KeySlot slot) {
    if (!key_buffer_has_room()) return false;
    KeyBuffer& buffer = key_buffer();
    const std::uint8_t write = buffer.write_index.load(std::memory_order_relaxed);
    const std::uint8_t next = next_index(write);
    buffer.slots[write] = slot;
    buffer.write_index.store(next, std::memory_order_release);
    return true;
}

KeyText take_key() {
    if (error_is_pending()) {
        return {};
    }
    KeyBuffer& buffer = key_buffer();
    const std::uint8_t read = buffer.read_index.load(std::memory_order_relaxed);
    // Acquire: the slot written before write_index advanced is visible.
    if (read == buffer.write_index.load(std::memory_order_acquire)) {
        return {};
    }
    const KeySlot slot = buffer.slots[read];
    buffer.read_index.store(next_index(read), std::memory_order_release);
    if (slot.char_code != 0 || slot.scan_code == 0) {
        return KeyText{1, {slot.char_code, 0}};
    }
    return KeyText{2, {0, slot.scan_code}};
}

}  // namespace tarnek
