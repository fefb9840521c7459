// Display frames: three slots that hand finished pictures from the supervisor
// thread (free -> being built -> ready) to the window thread (ready -> on
// display -> free). Every change of state is a compare-and-swap from the state
// the thread saw; the pixels are published by the change to ready.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tarnek {

inline constexpr int frame_width = 640;
inline constexpr int frame_height = 400;

enum class FrameState : std::uint32_t { free = 1, being_built = 2, ready = 3, on_display = 4 };

// The value a slot's state holds for `state`.
constexpr std::uint32_t state_value(FrameState state) { return static_cast<std::uint32_t>(state); }

struct FrameSlot {
    std::atomic<std::uint32_t> state{state_value(FrameState::free)};
    std::atomic<std::uint64_t> sequence{0};
    // 0x00RRGGBB, top row first
    std::array<std::uint32_t, static_cast<std::size_t>(frame_width) * frame_height> pixels{};
};

using FrameSlots = std::array<FrameSlot, 3>;

// The three slots of the process.
FrameSlots& frame_slots();

// Counts the frames built; the supervisor thread adds one after every
// build_frame and is its only writer. Bit 3 is the blink phase.
std::uint32_t frame_count();
void advance_frame_count();

// Window thread (show_frame, step 1): the slot to show, now on display, or
// nullptr when nothing has been built yet. `changed` tells whether it differs
// from the one shown before.
struct FrameChoice {
    const FrameSlot* slot = nullptr;
    bool changed = false;
};
FrameChoice choose_frame_to_show();
FrameChoice choose_frame_to_show(FrameSlots& slots);

}  // namespace tarnek
