// Frame building: page cells to pixels, drawn in full or only where a slot's
// picture differs from the page.
#include "host/frame_builder.h"

#include <cassert>

#include "host/text_palette.h"
#include "host/vga_font.h"

namespace tarnek {

namespace {

constexpr std::uint32_t state_value(FrameState state) { return static_cast<std::uint32_t>(state); }

constexpr std::size_t index(int value) { return static_cast<std::size_t>(value); }

bool blinks(ScreenCell cell) { return (cell.attribute & 0x80u) != 0; }

// A slot the builder may write: any free one, else the ready one with the
// lowest sequence (never shown, and the oldest). Claimed by compare-and-swap,
// so a slot the window thread took in the meantime is not touched.
FrameSlot* claim_slot(FrameSlots& slots) {
    for (FrameSlot& slot : slots) {
        std::uint32_t seen = state_value(FrameState::free);
        if (slot.state.compare_exchange_strong(seen, state_value(FrameState::being_built),
                                               std::memory_order_acquire)) {
            return &slot;
        }
    }
    for (;;) {
        FrameSlot* oldest = nullptr;
        for (FrameSlot& slot : slots) {
            if (slot.state.load(std::memory_order_relaxed) == state_value(FrameState::ready) &&
                (oldest == nullptr || slot.sequence.load(std::memory_order_relaxed) <
                                          oldest->sequence.load(std::memory_order_relaxed))) {
                oldest = &slot;
            }
        }
        if (oldest == nullptr) return nullptr;
        std::uint32_t seen = state_value(FrameState::ready);
        if (oldest->state.compare_exchange_strong(seen, state_value(FrameState::being_built),
                                                  std::memory_order_acquire)) {
            return oldest;
        }
    }
}

}  // namespace

FrameContent read_frame_content(const TextScreen& page, bool phase) {
    FrameContent content;
    bool any_blinking = false;
    for (std::size_t i = 0; i < content.cells.size(); ++i) {
        const ScreenCell cell = page.cells[i].load();
        content.cells[i] = cell;
        any_blinking = any_blinking || blinks(cell);
    }
    content.phase = phase && any_blinking;
    const int row = page.cursor_row.load();
    const int col = page.cursor_col.load();
    if (phase && page.cursor_visible.load() != 0 && row >= 1 && row <= screen_rows && col >= 1 &&
        col <= screen_columns) {
        content.cursor_cell = (row - 1) * screen_columns + (col - 1);
    }
    return content;
}

void paint_cell(const FrameContent& content, int cell, std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    const ScreenCell shown = content.cells[index(cell)];
    const unsigned foreground = shown.attribute & 15u;
    const unsigned background = (shown.attribute >> 4) & 7u;
    const std::uint32_t background_rgb = text_palette[background];
    const std::uint32_t foreground_rgb = text_palette[foreground];
    // A blinking cell in the hidden half of the cycle draws its glyph in the
    // background colour; the cursor keeps the cell's own foreground.
    const std::uint32_t glyph_rgb = blinks(shown) && content.phase ? background_rgb : foreground_rgb;
    const Glyph& glyph = vga_font[shown.code];
    const bool has_cursor = cell == content.cursor_cell;

    const int left = (cell % screen_columns) * 8;
    const int top = (cell / screen_columns) * 16;
    for (int y = 0; y < 16; ++y) {
        std::uint32_t* out = pixels.data() + index((top + y) * frame_width + left);
        if (has_cursor && y == cursor_pixel_row) {
            for (int x = 0; x < 8; ++x) out[x] = foreground_rgb;
            continue;
        }
        const unsigned bits = glyph[index(y)];
        for (int x = 0; x < 8; ++x) {
            out[x] = (bits & (0x80u >> x)) != 0 ? glyph_rgb : background_rgb;
        }
    }
}

void paint_full_frame(const FrameContent& content, std::span<std::uint32_t> pixels) {
    for (int cell = 0; cell < screen_cells; ++cell) paint_cell(content, cell, pixels);
}

bool FrameBuilder::build(const TextScreen& page, FrameSlots& slots, std::uint32_t frame_counter) {
    const FrameContent now = read_frame_content(page, blink_phase(frame_counter));
    if (built_any_ && now == last_built_) return false;

    FrameSlot* const slot = claim_slot(slots);
    if (slot == nullptr) return false;
    slot->sequence.store(++last_sequence_, std::memory_order_relaxed);

    SlotMemory& memory = held_[static_cast<std::size_t>(slot - slots.data())];
    if (!memory.valid) {
        paint_full_frame(now, slot->pixels);
    } else {
        const FrameContent& before = memory.content;
        const bool phase_changed = before.phase != now.phase;
        for (int cell = 0; cell < screen_cells; ++cell) {
            const ScreenCell was = before.cells[index(cell)];
            const ScreenCell is = now.cells[index(cell)];
            if (was != is || (phase_changed && blinks(is))) paint_cell(now, cell, slot->pixels);
        }
        if (before.cursor_cell >= 0) paint_cell(now, before.cursor_cell, slot->pixels);
        if (now.cursor_cell >= 0) paint_cell(now, now.cursor_cell, slot->pixels);
    }
    memory.valid = true;
    memory.content = now;
    last_built_ = now;
    built_any_ = true;

    // Only the builder moves a slot out of state 2, so this exchange succeeds.
    std::uint32_t seen = state_value(FrameState::being_built);
    slot->state.compare_exchange_strong(seen, state_value(FrameState::ready),
                                        std::memory_order_release);
    return true;
}

}  // namespace tarnek
