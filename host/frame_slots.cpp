// The process's frame slots, the frame counter, and the window thread's half of
// the hand-over: picking the newest ready frame and freeing the older ones.
#include "host/frame_slots.h"

namespace tarnek {

namespace {

// Written by the supervisor thread only (advance_frame_count); read by anyone.
std::atomic<std::uint32_t> built_frames{0};

}  // namespace

FrameSlots& frame_slots() {
    // On the heap rather than in static storage: three 1 MB pictures would
    // otherwise be stored in the executable. Never freed, like the rest of the
    // process's records.
    static FrameSlots* const slots = new FrameSlots;
    return *slots;
}

std::uint32_t frame_count() { return built_frames.load(std::memory_order_relaxed); }

void advance_frame_count() { built_frames.fetch_add(1, std::memory_order_relaxed); }

FrameChoice choose_frame_to_show() { return choose_frame_to_show(frame_slots()); }

FrameChoice choose_frame_to_show(FrameSlots& slots) {
    const auto ready = state_value(FrameState::ready);
    const auto on_display = state_value(FrameState::on_display);
    const auto free = state_value(FrameState::free);

    // The builder may take a ready slot back between our look and our claim;
    // then the claim fails and we look again. It takes at most one slot per
    // build, so this settles at once in practice.
    for (;;) {
        FrameSlot* shown = nullptr;
        FrameSlot* newest = nullptr;
        std::uint64_t shown_sequence = 0;
        std::uint64_t newest_sequence = 0;
        for (FrameSlot& slot : slots) {
            const std::uint32_t state = slot.state.load(std::memory_order_acquire);
            const std::uint64_t sequence = slot.sequence.load(std::memory_order_relaxed);
            if (state == on_display) {
                shown = &slot;
                shown_sequence = sequence;
            } else if (state == ready && (newest == nullptr || sequence > newest_sequence)) {
                newest = &slot;
                newest_sequence = sequence;
            }
        }
        if (newest == nullptr || (shown != nullptr && newest_sequence <= shown_sequence)) {
            return {shown, false};
        }

        std::uint32_t seen = ready;
        if (!newest->state.compare_exchange_strong(seen, on_display, std::memory_order_acq_rel)) {
            continue;
        }
        // Free every older frame, ready or shown. A slot the builder claimed in
        // the meantime is being built and the exchange leaves it alone.
        for (FrameSlot& slot : slots) {
            if (&slot == newest) continue;
            std::uint32_t state = slot.state.load(std::memory_order_relaxed);
            if ((state == ready || state == on_display) &&
                slot.sequence.load(std::memory_order_relaxed) < newest_sequence) {
                slot.state.compare_exchange_strong(state, free, std::memory_order_release);
            }
        }
        return {newest, true};
    }
}

}  // namespace tarnek
