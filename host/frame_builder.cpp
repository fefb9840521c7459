// Frame building: which cells of a slot to redraw, drawn in full or only where
// the slot's picture differs from the page.
#include "host/frame_builder.h"

#include <cstring>

namespace tarnek {

namespace {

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

constexpr std::size_t row_first_cell(std::size_t row) { return row * screen_columns; }

// Copies one row (0-based) of the page's cells into `cells`; true when one of
// them blinks. Four cells per step: the compiler does not unroll loops of
// atomic loads.
bool read_row(const TextScreen& page, std::size_t row,
              std::array<ScreenCell, screen_cells>& cells) {
    static_assert(screen_columns % 4 == 0);
    const int page_row = static_cast<int>(row) + 1;
    ScreenCell* const out = &cells[row_first_cell(row)];
    unsigned blink_bits = 0;
    for (int col = 1; col <= screen_columns; col += 4) {
        const ScreenCell a = cell_at(page, page_row, col);
        const ScreenCell b = cell_at(page, page_row, col + 1);
        const ScreenCell c = cell_at(page, page_row, col + 2);
        const ScreenCell d = cell_at(page, page_row, col + 3);
        out[col - 1] = a;
        out[col] = b;
        out[col + 1] = c;
        out[col + 2] = d;
        blink_bits |= unsigned{a.attribute} | b.attribute | c.attribute | d.attribute;
    }
    return (blink_bits & 0x80u) != 0;
}

// The cell carrying the cursor in this phase, or -1.
int cursor_cell_of(const TextScreen& page, bool phase) {
    const int row = page.cursor_row.load();
    const int col = page.cursor_col.load();
    if (phase && page.cursor_visible.load() != 0 && row >= 1 && row <= screen_rows && col >= 1 &&
        col <= screen_columns) {
        return (row - 1) * screen_columns + (col - 1);
    }
    return -1;
}

bool same_row(const FrameContent& a, const FrameContent& b, std::size_t row) {
    return std::memcmp(&a.cells[row_first_cell(row)], &b.cells[row_first_cell(row)],
                       screen_columns * sizeof(ScreenCell)) == 0;
}

}  // namespace

// Brings now_ up to date with the page, rereading only rows whose change count
// moved. Each count is read before its row's cells, so a store racing with the
// read moves the count again and the next frame reads the row once more.
void FrameBuilder::read_page(const TextScreen& page, bool phase) {
    const bool new_page = &page != page_;
    if (new_page) {
        page_ = &page;
        for (SlotMemory& memory : held_) memory.valid = false;
        last_built_ = nullptr;
    }
    bool blinking = false;
    for (std::size_t row = 0; row < screen_rows; ++row) {
        const std::uint32_t count = page.row_changes[row].read();
        if (new_page || count != now_rows_[row]) {
            now_rows_[row] = count;
            row_blinks_[row] = read_row(page, row, now_.cells);
        }
        blinking = blinking || row_blinks_[row];
    }
    now_.phase = phase && blinking;
    now_.cursor_cell = cursor_cell_of(page, phase);
}

// True when `memory` looks exactly like now_. A row with the same count holds
// the same cells, since now_ reads a row once per count; rows whose count moved
// but whose cells turn out equal take the new count, so they are not compared
// again.
bool FrameBuilder::shows_now(SlotMemory& memory) const {
    if (memory.content.phase != now_.phase || memory.content.cursor_cell != now_.cursor_cell) {
        return false;
    }
    for (std::size_t row = 0; row < screen_rows; ++row) {
        if (memory.rows[row] == now_rows_[row]) continue;
        if (!same_row(memory.content, now_, row)) return false;
        memory.rows[row] = now_rows_[row];
    }
    return true;
}

// Redraws the cells of now_ that look different from `before`, which is what
// the slot's pixels show.
void FrameBuilder::redraw_changed_cells(const SlotMemory& before, std::span<std::uint32_t> pixels) {
    // Compare four cells at a time; most of a changed row is usually unchanged.
    constexpr int group = 4;
    static_assert(screen_columns % group == 0 &&
                  sizeof(ScreenCell) * group == sizeof(std::uint64_t));
    const FrameContent& was_shown = before.content;
    for (std::size_t row = 0; row < screen_rows; ++row) {
        if (before.rows[row] == now_rows_[row]) continue;
        const int row_start = static_cast<int>(row_first_cell(row));
        for (int first = row_start; first < row_start + screen_columns; first += group) {
            std::uint64_t was = 0;
            std::uint64_t is = 0;
            std::memcpy(&was, &was_shown.cells[index(first)], sizeof was);
            std::memcpy(&is, &now_.cells[index(first)], sizeof is);
            if (was == is) continue;
            for (int cell = first; cell < first + group; ++cell) {
                if (was_shown.cells[index(cell)] != now_.cells[index(cell)])
                    painter_.paint_cell(now_, cell, pixels);
            }
        }
    }
    if (was_shown.phase != now_.phase) {
        for (int cell = 0; cell < screen_cells; ++cell) {
            const ScreenCell is = now_.cells[index(cell)];
            if (blinks(is) && is == was_shown.cells[index(cell)])
                painter_.paint_cell(now_, cell, pixels);
        }
    }
    if (was_shown.cursor_cell != now_.cursor_cell) {
        if (was_shown.cursor_cell >= 0) painter_.paint_cell(now_, was_shown.cursor_cell, pixels);
        if (now_.cursor_cell >= 0) painter_.paint_cell(now_, now_.cursor_cell, pixels);
    }
}

// Records that the slot of `memory` now shows now_, copying the rows it lacks.
void FrameBuilder::take_now(SlotMemory& memory) const {
    for (std::size_t row = 0; row < screen_rows; ++row) {
        if (memory.valid && memory.rows[row] == now_rows_[row]) continue;
        std::memcpy(&memory.content.cells[row_first_cell(row)], &now_.cells[row_first_cell(row)],
                    screen_columns * sizeof(ScreenCell));
    }
    memory.content.phase = now_.phase;
    memory.content.cursor_cell = now_.cursor_cell;
    memory.rows = now_rows_;
    memory.valid = true;
}

bool FrameBuilder::build(const TextScreen& page, FrameSlots& slots, std::uint32_t frame_counter) {
    read_page(page, blink_phase(frame_counter));
    if (last_built_ != nullptr && shows_now(*last_built_)) return false;

    FrameSlot* const slot = claim_slot(slots);
    if (slot == nullptr) return false;
    slot->sequence.store(++last_sequence_, std::memory_order_relaxed);

    SlotMemory& memory = held_[static_cast<std::size_t>(slot - slots.data())];
    if (memory.valid) {
        redraw_changed_cells(memory, slot->pixels);
    } else {
        painter_.paint_full_frame(now_, slot->pixels);
    }
    take_now(memory);
    last_built_ = &memory;

    // Only the builder moves a slot out of being built, so this exchange succeeds.
    std::uint32_t seen = state_value(FrameState::being_built);
    slot->state.compare_exchange_strong(seen, state_value(FrameState::ready),
                                        std::memory_order_release);
    return true;
}

}  // namespace tarnek
