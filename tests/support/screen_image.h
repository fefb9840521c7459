// A picture of the program's window, read back into text: every 8 x 16 cell
// is decoded into a character code and an attribute with the same font and
// palette the display draws with, so a real-window test can compare rows of
// text and colours like a page test does.
//
// Some cells cannot be told apart from one picture; the decoder gives one
// canonical answer for each:
// - codes 0, 32 and 255 are all blank: a blank cell decodes as 32, its colour
//   as the background and foreground 7 (attribute 0x07 on black);
// - a cell of one bright colour (8-15) cannot be a background, so it decodes
//   as the full block 219 in that colour on black;
// - pairs of glyphs that are each other's inverse (7/8, 9/10, 220/223,
//   221/222, 32/219) decode with the brighter colour as foreground;
// - the blink bit is never seen in one picture (decoded as 0), and a blinking
//   cell in its hidden half decodes as a blank in its background colour; use
//   samples over time (blink_pattern) to see blinking;
// - the text cursor (scan line 14 drawn across the cell in its foreground)
//   is reported as `cursor` on the cell under it, except over a glyph whose
//   scan line 14 is already full.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tarnek::testing {

struct DecodedCell {
    std::uint8_t code = 32;
    std::uint8_t attribute = 7;
    bool cursor = false;
    bool known = true;  // false when the pixels match no glyph in the palette
    friend bool operator==(const DecodedCell&, const DecodedCell&) = default;
};

struct CellPosition {
    int row = 1;  // 1-based, like the page
    int col = 1;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class ScreenImage {
public:
    static constexpr int width = 640;
    static constexpr int height = 400;

    ScreenImage() : pixels_(width * height, 0) {}
    // 640 x 400 pixels as 0x00RRGGBB, top row first.
    explicit ScreenImage(std::vector<std::uint32_t> pixels);

    std::uint32_t pixel(int x, int y) const;

    DecodedCell cell(int row, int col) const;
    // The 80 codes of a row with trailing blanks removed; an unknown cell is '?'.
    std::string row_text(int row) const;
    // The 80 decoded attributes of a row.
    std::vector<std::uint8_t> row_attributes(int row) const;
    // Every row's text, one line each, for failure messages.
    std::string text() const;
    // The cell that shows the cursor line, if any.
    std::optional<CellPosition> cursor() const;

    friend bool operator==(const ScreenImage&, const ScreenImage&) = default;

private:
    std::vector<std::uint32_t> pixels_;
};

// For readable test failures.
void PrintTo(const DecodedCell& cell, std::ostream* out);
void PrintTo(const CellPosition& position, std::ostream* out);

// Across pictures taken one after another: 'V' where the cell shows a glyph
// other than a blank, 'H' where it is blank; blinking text alternates.
std::string blink_pattern(const std::vector<ScreenImage>& samples, CellPosition cell);

}  // namespace tarnek::testing
