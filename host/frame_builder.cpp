// Frame building: page cells to pixels, drawn in full or only where a slot's
// picture differs from the page.
#include "host/frame_builder.h"

#include <cassert>
#include <cstring>

#include "host/text_palette.h"
#include "host/vga_font.h"

namespace tarnek {

namespace {

constexpr std::uint32_t state_value(FrameState state) { return static_cast<std::uint32_t>(state); }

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

}  // namespace

bool operator==(const FrameContent& a, const FrameContent& b) {
    return a.phase == b.phase && a.cursor_cell == b.cursor_cell &&
           std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
}

void read_frame_content(const TextScreen& page, bool phase, FrameContent& content) {
    // Four cells per step: this loop is most of the cost of a frame in which
    // little changed, and the compiler does not unroll loops of atomic loads.
    static_assert(screen_cells % 4 == 0);
    unsigned blink_bits = 0;
    for (std::size_t i = 0; i < content.cells.size(); i += 4) {
        const ScreenCell a = page.cells[i].load();
        const ScreenCell b = page.cells[i + 1].load();
        const ScreenCell c = page.cells[i + 2].load();
        const ScreenCell d = page.cells[i + 3].load();
        content.cells[i] = a;
        content.cells[i + 1] = b;
        content.cells[i + 2] = c;
        content.cells[i + 3] = d;
        blink_bits |= unsigned{a.attribute} | b.attribute | c.attribute | d.attribute;
    }
    content.phase = phase && (blink_bits & 0x80u) != 0;
    content.cursor_cell = -1;
    const int row = page.cursor_row.load();
    const int col = page.cursor_col.load();
    if (phase && page.cursor_visible.load() != 0 && row >= 1 && row <= screen_rows && col >= 1 &&
        col <= screen_columns) {
        content.cursor_cell = (row - 1) * screen_columns + (col - 1);
    }
}

namespace {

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

// Redraws the cells of now_ that look different from `before`, which is what
// the slot's pixels show.
void FrameBuilder::redraw_changed_cells(const FrameContent& before,
                                        std::span<std::uint32_t> pixels) const {
    // Compare four cells at a time; most of the page is usually unchanged.
    constexpr int group = 4;
    static_assert(screen_cells % group == 0 && sizeof(ScreenCell) * group == sizeof(std::uint64_t));
    for (int first = 0; first < screen_cells; first += group) {
        std::uint64_t was = 0;
        std::uint64_t is = 0;
        std::memcpy(&was, &before.cells[index(first)], sizeof was);
        std::memcpy(&is, &now_.cells[index(first)], sizeof is);
        if (was == is) continue;
        for (int cell = first; cell < first + group; ++cell) {
            if (before.cells[index(cell)] != now_.cells[index(cell)])
                paint_cell(now_, cell, pixels);
        }
    }
    if (before.phase != now_.phase) {
        for (int cell = 0; cell < screen_cells; ++cell) {
            const ScreenCell is = now_.cells[index(cell)];
            if (blinks(is) && is == before.cells[index(cell)]) paint_cell(now_, cell, pixels);
        }
    }
    if (before.cursor_cell != now_.cursor_cell) {
        if (before.cursor_cell >= 0) paint_cell(now_, before.cursor_cell, pixels);
        if (now_.cursor_cell >= 0) paint_cell(now_, now_.cursor_cell, pixels);
    }
}

bool FrameBuilder::build(const TextScreen& page, FrameSlots& slots, std::uint32_t frame_counter) {
    read_frame_content(page, blink_phase(frame_counter), now_);
    if (last_built_ != nullptr && now_ == *last_built_) return false;

    FrameSlot* const slot = claim_slot(slots);
    if (slot == nullptr) return false;
    slot->sequence.store(++last_sequence_, std::memory_order_relaxed);

    SlotMemory& memory = held_[static_cast<std::size_t>(slot - slots.data())];
    if (memory.valid) {
        redraw_changed_cells(memory.content, slot->pixels);
    } else {
        paint_full_frame(now_, slot->pixels);
    }
    memory.valid = true;
    memory.content = now_;
    last_built_ = &memory.content;

    // Only the builder moves a slot out of state 2, so this exchange succeeds.
    std::uint32_t seen = state_value(FrameState::being_built);
    slot->state.compare_exchange_strong(seen, state_value(FrameState::ready),
                                        std::memory_order_release);
    return true;
}

}  // namespace tarnek
