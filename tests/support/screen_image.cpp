// Decoding window pictures back into cells.
#include "tests/support/screen_image.h"

#include <array>
#include <cassert>
#include <map>
#include <ostream>

#include "host/core/text_palette.h"
#include "host/vga_font.h"

namespace tarnek::testing {

namespace {

// Counted from 0, so this is the last but one of the 16 rows.
constexpr int cursor_scan_line = 14;

std::size_t at(int value) { return static_cast<std::size_t>(value); }

// Glyph bitmaps to codes. Earlier entries win, so 32 is the code of a blank.
struct GlyphIndex {
    std::map<Glyph, std::uint8_t> exact;
    std::map<Glyph, std::uint8_t> without_cursor_line;  // scan line 14 cleared

    GlyphIndex() {
        // emplace keeps an entry that is already there, so 32 must go in before the loop reaches
        // the equally blank code 0.
        add(32);
        for (int code = 0; code < 256; ++code) add(code);
    }
    void add(int code) {
        exact.emplace(vga_font[at(code)], static_cast<std::uint8_t>(code));
        Glyph masked = vga_font[at(code)];
        masked[cursor_scan_line] = 0;
        without_cursor_line.emplace(masked, static_cast<std::uint8_t>(code));
    }
};

// Built on the first call and then shared, since decoding one picture looks up glyphs for up to
// 2000 cells.
const GlyphIndex& glyph_index() {
    static const GlyphIndex index;
    return index;
}

// Only an exact match counts; a colour outside the palette gives -1, which makes the whole cell
// unknown.
int palette_index(std::uint32_t rgb) {
    for (std::size_t i = 0; i < text_palette.size(); ++i) {
        if (text_palette[i] == rgb) return static_cast<int>(i);
    }
    return -1;
}

// Keeps the palette indices beside the decoded cell so that better() can compare two readings.
struct Candidate {
    DecodedCell cell;
    int foreground = 0;
    int background = 0;
};

// The cell read with `foreground` as the lit colour, if that gives a glyph.
std::optional<Candidate> read_as(const std::array<std::array<int, 8>, 16>& colours, int foreground,
                                 int background) {
    // The background has three bits in the attribute; 8 or more would spill into bit 7, the blink
    // bit.
    if (background > 7) return std::nullopt;
    Glyph lit{};
    for (std::size_t y = 0; y < 16; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            // The leftmost pixel is the highest bit: x = 0 sets 0x80 and x = 7 sets 0x01.
            if (colours[y][x] == foreground)
                lit[y] = static_cast<std::uint8_t>(lit[y] | (0x80u >> x));
        }
    }
    // Foreground 14 on background 1 gives 14 | 16 = 0x1E.
    const auto attribute = static_cast<std::uint8_t>(foreground | (background << 4));
    const GlyphIndex& index = glyph_index();
    if (auto found = index.exact.find(lit); found != index.exact.end()) {
        return Candidate{{found->second, attribute, false, true}, foreground, background};
    }
    if (lit[cursor_scan_line] == 0xFF) {
        Glyph masked = lit;
        masked[cursor_scan_line] = 0;
        if (auto found = index.without_cursor_line.find(masked);
            found != index.without_cursor_line.end()) {
            return Candidate{{found->second, attribute, true, true}, foreground, background};
        }
    }
    return std::nullopt;
}

// Of two readings, the canonical one: without a cursor first, then the one
// with the brighter foreground.
bool better(const Candidate& a, const Candidate& b) {
    if (a.cell.cursor != b.cell.cursor) return !a.cell.cursor;
    // The two readings swap the same two different colours, so the foregrounds are never equal and
    // there is no tie.
    return a.foreground > b.foreground;
}

}  // namespace

ScreenImage::ScreenImage(std::vector<std::uint32_t> pixels) : pixels_(std::move(pixels)) {
    // pixel() indexes without a range check and relies on these 256000 entries, with x in 0..639
    // and y in 0..399.
    assert(pixels_.size() == at(width * height));
}

std::uint32_t ScreenImage::pixel(int x, int y) const { return pixels_[at(y * width + x)]; }

DecodedCell ScreenImage::cell(int row, int col) const {
    const DecodedCell unknown{'?', 7, false, false};
    std::array<std::array<int, 8>, 16> colours{};
    // The palette indices met so far, in scan order from the top left; -1 marks a free place. A
    // glyph cell has two at most, so a third colour means the pixels are no plain cell.
    std::array<int, 2> seen{-1, -1};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Rows and columns count from 1: row 2, column 3 starts at pixel x = 16, y = 16.
            const int colour = palette_index(pixel((col - 1) * 8 + x, (row - 1) * 16 + y));
            if (colour < 0) return unknown;
            colours[at(y)][at(x)] = colour;
            if (seen[0] < 0 || seen[0] == colour) {
                seen[0] = colour;
            } else if (seen[1] < 0 || seen[1] == colour) {
                seen[1] = colour;
            } else {
                return unknown;
            }
        }
    }
    // One colour fills the cell, so there is no shape to look up. Colour 12 becomes a full block
    // with attribute 12, while colour 1 becomes a blank with attribute 7 | 16 = 0x17.
    if (seen[1] < 0) {
        const int colour = seen[0];
        if (colour > 7) return {219, static_cast<std::uint8_t>(colour), false, true};
        return {32, static_cast<std::uint8_t>(7 | (colour << 4)), false, true};
    }
    // The pixels do not tell which colour is the foreground, so both ways are tried. If one colour
    // is above 7, read_as refuses it as background and at most one reading remains.
    const auto first = read_as(colours, seen[0], seen[1]);
    const auto second = read_as(colours, seen[1], seen[0]);
    if (first && second) return better(*first, *second) ? first->cell : second->cell;
    if (first) return first->cell;
    if (second) return second->cell;
    return unknown;
}

std::string ScreenImage::row_text(int row) const {
    std::string text;
    for (int col = 1; col <= 80; ++col) text.push_back(static_cast<char>(cell(row, col).code));
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::uint8_t> ScreenImage::row_attributes(int row) const {
    std::vector<std::uint8_t> attributes;
    for (int col = 1; col <= 80; ++col) attributes.push_back(cell(row, col).attribute);
    return attributes;
}

std::string ScreenImage::text() const {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += row_text(row) + "\n";
    return text;
}

// Searches row by row from the top left and returns the first cell that decodes with a cursor.
std::optional<CellPosition> ScreenImage::cursor() const {
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            if (cell(row, col).cursor) return CellPosition{row, col};
        }
    }
    return std::nullopt;
}

void PrintTo(const DecodedCell& cell, std::ostream* out) {
    *out << "{code " << int{cell.code} << ", attribute " << int{cell.attribute}
         << (cell.cursor ? ", cursor" : "") << (cell.known ? "" : ", unknown") << "}";
}

void PrintTo(const CellPosition& position, std::ostream* out) {
    *out << "(" << position.row << ", " << position.col << ")";
}

std::string blink_pattern(const std::vector<ScreenImage>& samples, CellPosition position) {
    std::string pattern;
    for (const ScreenImage& image : samples) {
        // Relies on cell() giving 32 for every one-colour cell of a dark colour; an unknown cell
        // has code '?' and so counts as 'V'.
        pattern.push_back(image.cell(position.row, position.col).code == 32 ? 'H' : 'V');
    }
    return pattern;
}

}  // namespace tarnek::testing
