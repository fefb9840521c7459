// Turns the text page into a 640 x 400 picture in one of the frame slots.
//
// The builder remembers, for every slot, which page content it last drew
// there, so a new frame redraws only the cells that look different from what
// that slot already holds; when nothing on the page would look different from
// the frame built last, it builds nothing. The pixels always equal those of a
// full redraw (CellPainter::paint_full_frame).
//
// Cells are read and compared only in rows whose change count moved since the
// builder last read them (see TextScreen), which keeps a frame in which little
// changed far cheaper than reading the whole page. A builder follows one page:
// given another, it reads that one whole and draws every slot afresh.
//
// Owned and used by the supervisor thread alone.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/blink_phase.h"
#include "console/text_screen.h"
#include "host/cell_painter.h"
#include "host/frame_slots.h"

namespace tarnek {

class FrameBuilder {
public:
    FrameBuilder() = default;
    FrameBuilder(const FrameBuilder&) = delete;  // holds a pointer into itself
    FrameBuilder& operator=(const FrameBuilder&) = delete;

    // Builds a frame of `page` into one of `slots`; false when nothing changed
    // since the last frame built or no slot could be had.
    bool build(const TextScreen& page, FrameSlots& slots, std::uint32_t frame_counter);

private:
    using RowCounts = std::array<std::uint32_t, screen_rows>;
    struct SlotMemory {
        bool valid = false;  // false until the slot was drawn by this builder
        FrameContent content;
        RowCounts rows{};  // the page's row change counts that content shows
    };
    void read_page(const TextScreen& page, bool phase);
    bool shows_now(SlotMemory& memory) const;
    void redraw_changed_cells(const SlotMemory& before, std::span<std::uint32_t> pixels);
    void take_now(SlotMemory& memory) const;

    CellPainter painter_;
    std::array<SlotMemory, 3> held_{};
    // The page as last read: each row's cells were read once, just after its
    // change count in now_rows_, and are read again only when that count moves.
    FrameContent now_;
    RowCounts now_rows_{};
    std::array<bool, screen_rows> row_blinks_{};
    const TextScreen* page_ = nullptr;  // the page now_ was read from
    SlotMemory* last_built_ = nullptr;  // what the newest frame shows
    std::uint64_t last_sequence_ = 0;
};

}  // namespace tarnek
