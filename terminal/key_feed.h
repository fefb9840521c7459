// The keys line mode has read and not yet handed to the key handlers.
//
// A line can hold more keys than the KeyBuffer takes at once, so the program
// thread (which reads the lines) queues them here and the terminal host's own
// thread hands them to the key handlers as the buffer empties.
//
// Single producer (the program thread), single consumer (the host thread):
// the producer writes a byte, then publishes `tail` with release ordering; the
// consumer reads the byte after an acquire load of `tail` and publishes `head`
// with release ordering. Empty when the two are equal.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarnek {

class KeyFeed {
public:
    // Producer: false while the feed is full.
    bool push(std::uint8_t key) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % capacity;
        if (next == head_.load(std::memory_order_acquire)) return false;
        keys_[tail] = key;
        tail_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest key, or nothing when none waits.
    std::optional<std::uint8_t> pop() {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
        const std::uint8_t key = keys_[head];
        head_.store((head + 1) % capacity, std::memory_order_release);
        return key;
    }

private:
    static constexpr std::size_t capacity = 1024;
    std::array<std::uint8_t, capacity> keys_{};
    std::atomic<std::size_t> head_{0};  // written by the consumer only
    std::atomic<std::size_t> tail_{0};  // written by the producer only
};

}  // namespace tarnek
