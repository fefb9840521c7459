// Turns what a frame shows into pixels: one cell, or the whole picture.
//
// A scan line of a cell is 8 pixels that depend only on the glyph row byte and
// on the two colours it is drawn in. The painter keeps, for each colour pair it
// has met, the 8 pixels of all 256 row bytes, so drawing a scan line is one
// table lookup and one 32-byte copy. A frame uses few colour pairs (TARNEK
// three), so the tables it needs stay in the processor's nearest cache.
//
// Owned and used by one thread (the frame builder's).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "console/text_screen.h"
#include "host/frame_slots.h"

namespace tarnek {

// Scan row of a cell that carries the text cursor (rows 0-15 from the top).
// The program only ever uses the one-row cursor of start and end line 4.
inline constexpr int cursor_pixel_row = 14;

// What a frame shows: the cells, the blink phase and the cell that carries the
// cursor (-1 when none is drawn). The phase is kept false when no cell blinks,
// since it then changes no pixel; that lets equal pictures compare equal.
struct FrameContent {
    std::array<ScreenCell, screen_cells> cells{};
    bool phase = false;
    int cursor_cell = -1;
};

class CellPainter {
public:
    // Draws one cell (0-based index) of `content` into a 640 x 400 picture.
    void paint_cell(const FrameContent& content, int cell, std::span<std::uint32_t> pixels);

    // Draws every cell: the whole picture.
    void paint_full_frame(const FrameContent& content, std::span<std::uint32_t> pixels);

private:
    static constexpr std::size_t palette_colours = 16;
    static constexpr std::size_t background_colours = 8;
    using PixelRun = std::array<std::uint32_t, 8>;  // leftmost pixel first
    using RunTable = std::array<PixelRun, 256>;     // by glyph row byte

    // The runs of the colours that `cell` is drawn in, in this phase.
    const RunTable& runs_of(ScreenCell cell, bool phase);
    // The 16 scan lines of one cell's glyph, without the cursor.
    void paint_glyph(const FrameContent& content, int cell, std::span<std::uint32_t> pixels);

    // Built on first use; at most 16 x 8 of them, each 8 KiB.
    std::array<std::unique_ptr<RunTable>, palette_colours * background_colours> tables_{};
};

}  // namespace tarnek
