// Cells to pixels through per-colour-pair tables of glyph row runs.
#include "host/cell_painter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "host/core/text_palette.h"
#include "host/vga_font.h"

namespace tarnek {

namespace {

constexpr std::size_t index(int value) { return static_cast<std::size_t>(value); }

std::uint32_t* pixel_at(std::span<std::uint32_t> pixels, int x, int y) {
    return pixels.data() + index(y * frame_width + x);
}

// The cursor covers its scan line across the whole cell, in the cell's own
// foreground colour, whether or not the cell's glyph is hidden by blinking.
void paint_cursor_line(const FrameContent& content, std::span<std::uint32_t> pixels) {
    const int cell = content.cursor_cell;
    const std::uint32_t colour = text_palette[content.cells[index(cell)].attribute & 15u];
    std::uint32_t* const out = pixel_at(pixels, (cell % screen_columns) * 8,
                                        (cell / screen_columns) * 16 + cursor_pixel_row);
    std::fill(out, out + 8, colour);
}

}  // namespace

const CellPainter::RunTable& CellPainter::runs_of(ScreenCell cell, bool phase) {
    const unsigned background = (cell.attribute >> 4) & 7u;
    // A blinking cell in the hidden half of the cycle draws its glyph in the
    // background colour.
    const bool hidden = (cell.attribute & 0x80u) != 0 && phase;
    const unsigned glyph = hidden ? background : cell.attribute & 15u;
    std::unique_ptr<RunTable>& table = tables_[glyph * background_colours + background];
    if (table == nullptr) {
        table = std::make_unique<RunTable>();
        const std::uint32_t lit = text_palette[glyph];
        const std::uint32_t unlit = text_palette[background];
        for (std::size_t bits = 0; bits < table->size(); ++bits) {
            for (std::size_t x = 0; x < 8; ++x) {
                (*table)[bits][x] = (bits & (0x80u >> x)) != 0 ? lit : unlit;
            }
        }
    }
    return *table;
}

void CellPainter::paint_glyph(const FrameContent& content, int cell,
                              std::span<std::uint32_t> pixels) {
    const ScreenCell shown = content.cells[index(cell)];
    const RunTable& runs = runs_of(shown, content.phase);
    const Glyph& glyph = vga_font[shown.code];
    std::uint32_t* out =
        pixel_at(pixels, (cell % screen_columns) * 8, (cell / screen_columns) * 16);
    for (const std::uint8_t glyph_row : glyph) {
        std::memcpy(out, runs[glyph_row].data(), sizeof(PixelRun));
        out += frame_width;
    }
}

void CellPainter::paint_cell(const FrameContent& content, int cell,
                             std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    paint_glyph(content, cell, pixels);
    if (cell == content.cursor_cell) paint_cursor_line(content, pixels);
}

// Cell by cell: a frame written in 32-byte pieces 16 rows apart is no slower
// than one written scan line by scan line, and the code is the one-cell code.
void CellPainter::paint_full_frame(const FrameContent& content, std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    for (int cell = 0; cell < screen_cells; ++cell) paint_glyph(content, cell, pixels);
    if (content.cursor_cell >= 0) paint_cursor_line(content, pixels);
}

}  // namespace tarnek
