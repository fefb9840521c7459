// The keyboard buffer: a 16-slot ring of keystrokes in the IBM PC BIOS
// convention, filled by the key handlers and emptied by the program thread.
//
// Single producer (the key handlers, serialised by their lock), single consumer
// (the program thread). The producer writes the slot, then publishes
// write_index with release ordering; the consumer reads the slot after an
// acquire load of write_index and publishes read_index with release ordering.
// The ring is empty when the indexes are equal, so at most 15 keys wait.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tarnek {

struct KeySlot {
    std::uint8_t char_code = 0;  // 0 for an extended key
    std::uint8_t scan_code = 0;  // scan code, or the extended code of a special key
    friend bool operator==(const KeySlot&, const KeySlot&) = default;
};

inline constexpr std::uint8_t key_buffer_slots = 16;

struct KeyBuffer {
    std::atomic<std::uint8_t> read_index{0};   // written by the program thread only
    std::atomic<std::uint8_t> write_index{0};  // written by the key handlers only
    std::array<KeySlot, key_buffer_slots> slots{};
};

// The one KeyBuffer of the process.
KeyBuffer& key_buffer();

// Empties the buffer; for tests, and only while no thread uses it.
void reset_key_buffer();

// At most this many keys wait: one slot always stays free.
inline constexpr int key_buffer_capacity = key_buffer_slots - 1;

// How many keys wait, 0 to key_buffer_capacity. Exact for the producer (the
// consumer only ever lowers it meanwhile); a snapshot for anyone else.
int waiting_keys();

// Whether push_key would store a key now (the producer's question).
inline bool key_buffer_has_room() { return waiting_keys() < key_buffer_capacity; }

// Producer side: stores the slot unless 15 keys already wait; false if dropped.
bool push_key(KeySlot slot);

// What take_key gives: 0, 1 or 2 bytes.
struct KeyText {
    std::uint8_t length = 0;
    std::array<std::uint8_t, 2> bytes{};
    bool empty() const { return length == 0; }
    friend bool operator==(const KeyText&, const KeyText&) = default;
};

// Takes one keystroke without blocking: empty when none waits or an error is
// pending; { char_code } for a key with a character (or with both codes 0);
// { 0, scan_code } for an extended key.
KeyText take_key();

}  // namespace tarnek
