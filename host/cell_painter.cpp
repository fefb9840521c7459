// Cells to pixels through per-colour-pair tables of glyph row runs.
#include "host/cell_painter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "host/text_palette.h"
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

void CellPainter::paint_cell(const FrameContent& content, int cell,
                             std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    const ScreenCell shown = content.cells[index(cell)];
    const RunTable& runs = runs_of(shown, content.phase);
    const Glyph& glyph = vga_font[shown.code];
    const int left = (cell % screen_columns) * 8;
    const int top = (cell / screen_columns) * 16;
    for (int y = 0; y < 16; ++y) {
        std::memcpy(pixel_at(pixels, left, top + y), runs[glyph[index(y)]].data(),
                    sizeof(PixelRun));
    }
    if (cell == content.cursor_cell) paint_cursor_line(content, pixels);
}

void CellPainter::paint_full_frame(const FrameContent& content, std::span<std::uint32_t> pixels) {
    assert(pixels.size() == index(frame_width * frame_height));
    std::array<const RunTable*, screen_columns> row_runs{};
    std::array<const Glyph*, screen_columns> row_glyphs{};
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col) {
            const ScreenCell shown = content.cells[index(row * screen_columns + col)];
            row_runs[index(col)] = &runs_of(shown, content.phase);
            row_glyphs[index(col)] = &vga_font[shown.code];
        }
        for (int y = 0; y < 16; ++y) {
            std::uint32_t* out = pixel_at(pixels, 0, row * 16 + y);
            for (std::size_t col = 0; col < screen_columns; ++col) {
                std::memcpy(out, (*row_runs[col])[(*row_glyphs[col])[index(y)]].data(),
                            sizeof(PixelRun));
                out += 8;
            }
        }
    }
    if (content.cursor_cell >= 0) paint_cursor_line(content, pixels);
}

}  // namespace tarnek
