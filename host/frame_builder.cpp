// Frame building: page cells to pixels, drawn in full or only where a slot's
// picture differs from the page.
#include "host/frame_builder.h"

#include <cassert>
#include <cstring>

#include "host/text_palette.h"
#include "host/vga_font.h"

namespace tarnek {

namespace {

constexpr std::size_t index(int value) { return static_cast<std::size_t>(value); }

// For each glyph row byte, its 8 pixels as four pixel pairs, leftmost first,
// with all ones where a pixel is lit: a scan line is then four branch-free
// selects on 64-bit words.
using PixelMasks = std::array<std::uint64_t, 4>;
constexpr std::array<PixelMasks, 256> glyph_row_masks = [] {
    std::array<PixelMasks, 256> masks{};
    for (std::size_t bits = 0; bits < 256; ++bits) {
        for (std::size_t x = 0; x < 8; ++x) {
            if ((bits & (0x80u >> x)) == 0) continue;
            // Pixel x is the low half of pair x / 2 when x is even (little-endian).
            masks[bits][x / 2] |= std::uint64_t{0xFFFFFFFFu} << (32 * (x % 2));
        }
    }
    return masks;
}();

constexpr std::uint64_t pixel_pair(std::uint32_t rgb) {
    return std::uint64_t{rgb} * 0x1'0000'0001u;
}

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
    unsigned blink_bits = 0;
    const std::size_t end = row_first_cell(row + 1);
    for (std::size_t i = row_first_cell(row); i < end; i += 4) {
        const ScreenCell a = page.cells[i].load();
        const ScreenCell b = page.cells[i + 1].load();
        const ScreenCell c = page.cells[i + 2].load();
        const ScreenCell d = page.cells[i + 3].load();
        cells[i] = a;
        cells[i + 1] = b;
        cells[i + 2] = c;
        cells[i + 3] = d;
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

// How one cell is drawn: its glyph and the colours of its pixels, each as a
// pair of equal pixels.
struct CellLook {
    const Glyph* glyph;
    std::uint64_t background;
    std::uint64_t glyph_xor_background;  // lit pixels are background ^ this
    std::uint64_t cursor;
    int cursor_row;  // -1 when the cell carries no cursor
};

CellLook look_of(const FrameContent& content, int cell) {
    const ScreenCell shown = content.cells[index(cell)];
    const std::uint32_t foreground_rgb = text_palette[shown.attribute & 15u];
    const std::uint32_t background_rgb = text_palette[(shown.attribute >> 4) & 7u];
    // A blinking cell in the hidden half of the cycle draws its glyph in the
    // background colour; the cursor keeps the cell's own foreground.
    const std::uint32_t glyph_rgb =
        blinks(shown) && content.phase ? background_rgb : foreground_rgb;
    return CellLook{
        .glyph = &vga_font[shown.code],
        .background = pixel_pair(background_rgb),
        .glyph_xor_background = pixel_pair(glyph_rgb ^ background_rgb),
        .cursor = pixel_pair(foreground_rgb),
        .cursor_row = cell == content.cursor_cell ? cursor_pixel_row : -1,
    };
}

// Draws scan line y (0-15) of a cell into 8 pixels.
void paint_scan_line(const CellLook& look, int y, std::uint32_t* out) {
    std::array<std::uint64_t, 4> pairs{};
    if (y == look.cursor_row) {
        pairs.fill(look.cursor);
    } else {
        const PixelMasks& lit = glyph_row_masks[(*look.glyph)[index(y)]];
        for (std::size_t k = 0; k < 4; ++k)
            pairs[k] = look.background ^ (look.glyph_xor_background & lit[k]);
    }
    std::memcpy(out, pairs.data(), sizeof pairs);
}

std::uint32_t* pixel_at(std::span<std::uint32_t> pixels, int x, int y) {
    return pixels.data() + index(y * frame_width + x);
}

}  // namespace

void paint_cell(const FrameContent& content, int cell, std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    const CellLook look = look_of(content, cell);
    const int left = (cell % screen_columns) * 8;
    const int top = (cell / screen_columns) * 16;
    for (int y = 0; y < 16; ++y) paint_scan_line(look, y, pixel_at(pixels, left, top + y));
}

// Scan line by scan line, so the picture is written in order.
void paint_full_frame(const FrameContent& content, std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    std::array<CellLook, screen_columns> row_looks{};
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col) {
            row_looks[index(col)] = look_of(content, row * screen_columns + col);
        }
        for (int y = 0; y < 16; ++y) {
            std::uint32_t* out = pixel_at(pixels, 0, row * 16 + y);
            for (const CellLook& look : row_looks) {
                paint_scan_line(look, y, out);
                out += 8;
            }
        }
    }
}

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
void FrameBuilder::redraw_changed_cells(const SlotMemory& before,
                                        std::span<std::uint32_t> pixels) const {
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
                    paint_cell(now_, cell, pixels);
            }
        }
    }
    if (was_shown.phase != now_.phase) {
        for (int cell = 0; cell < screen_cells; ++cell) {
            const ScreenCell is = now_.cells[index(cell)];
            if (blinks(is) && is == was_shown.cells[index(cell)]) paint_cell(now_, cell, pixels);
        }
    }
    if (was_shown.cursor_cell != now_.cursor_cell) {
        if (was_shown.cursor_cell >= 0) paint_cell(now_, was_shown.cursor_cell, pixels);
        if (now_.cursor_cell >= 0) paint_cell(now_, now_.cursor_cell, pixels);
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
        paint_full_frame(now_, slot->pixels);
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
