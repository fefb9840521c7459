// Reading window pictures back into cells: frames drawn by the frame builder
// decode to the page they were drawn from, with the documented canonical
// answers where two cells look the same.
#include "tests/support/screen_image.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/frame_builder.h"

namespace tarnek::testing {
namespace {

// Builds a single frame with a fresh builder, so nothing carries over between calls, and copies
// the front slot's pixels. The counter picks the blink phase: the tests use 0 for blinking text
// shown and 8 for text hidden with the cursor drawn.
ScreenImage draw(const TextScreen& page, std::uint32_t counter) {
    auto slots = std::make_unique<FrameSlots>();
    FrameBuilder builder;
    EXPECT_TRUE(builder.build(page, *slots, counter));
    return ScreenImage(
        std::vector<std::uint32_t>(slots->front().pixels.begin(), slots->front().pixels.end()));
}

TEST(ScreenImage, EveryCodeDecodesToItselfOrItsCanonicalLookAlike) {
    auto page = std::make_unique<TextScreen>();
    for (int code = 0; code < 256; ++code) {
        // Codes run 80 to a row, with rows and columns counted from 1: code 219 lands in row 3,
        // column 60.
        set_cell(*page, code / 80 + 1, code % 80 + 1, {static_cast<std::uint8_t>(code), 0x07});
    }
    const ScreenImage image = draw(*page, 0);
    for (int code = 0; code < 256; ++code) {
        DecodedCell want{static_cast<std::uint8_t>(code), 0x07, false, true};
        // Both codes draw the same empty cell as a space, so the pixels can only give 32 back.
        if (code == 0 || code == 255) want.code = 32;
        if (code == 219) want = {32, 0x77, false, true};  // grey block = blank on grey
        EXPECT_EQ(image.cell(code / 80 + 1, code % 80 + 1), want) << "code " << code;
    }
}

TEST(ScreenImage, RowsOfTextAttributesCursorAndBlink) {
    auto page = std::make_unique<TextScreen>();
    const std::string hello = "Power: 0.8123 ***";
    for (std::size_t i = 0; i < hello.size(); ++i) {
        set_cell(*page, 3, static_cast<int>(i) + 1, {static_cast<std::uint8_t>(hello[i]), 0x8F});
    }
    set_cell(*page, 4, 1, {'?', 0x1E});
    set_cell(*page, 4, 2, {0xDB, 0x0C});  // bright block: one colour, not a background
    set_cell(*page, 4, 3, {0xDC, 0x07});  // lower half: inverse of upper half 0xDF
    page->cursor_visible = 1;
    page->cursor_row = 5;
    page->cursor_col = 7;

    const ScreenImage shown = draw(*page, 0);
    EXPECT_EQ(shown.row_text(3), hello);
    EXPECT_EQ(shown.row_attributes(3)[0], 0x0F) << "the blink bit is not visible";
    EXPECT_EQ(shown.row_text(4), "?\xDB\xDC");
    const std::vector<std::uint8_t> row4 = shown.row_attributes(4);
    // The fourth cell was never set and reads back as the blank's 0x07.
    EXPECT_EQ((std::vector<std::uint8_t>(row4.begin(), row4.begin() + 4)),
              (std::vector<std::uint8_t>{0x1E, 0x0C, 0x07, 0x07}));
    EXPECT_EQ(shown.cursor(), std::nullopt) << "the cursor is drawn in the other phase";

    const ScreenImage hidden = draw(*page, 8);
    EXPECT_EQ(hidden.row_text(3), "") << hidden.text();
    EXPECT_EQ(hidden.cursor(), (CellPosition{5, 7}));
    EXPECT_EQ(hidden.cell(5, 7), (DecodedCell{32, 0x07, true, true}));
    // The pattern has one letter per image, in order. Cell (3, 1) holds a blinking 'P' and
    // alternates, while the steady '?' in (4, 1) stays V in both phases.
    EXPECT_EQ(blink_pattern({shown, hidden, shown}, {3, 1}), "VHV");
    EXPECT_EQ(blink_pattern({shown, hidden}, {4, 1}), "VV");

    set_cell(*page, 5, 7, {'A', 0x0A});
    EXPECT_EQ(draw(*page, 8).cell(5, 7), (DecodedCell{'A', 0x0A, true, true}))
        << "cursor over a glyph";
}

TEST(ScreenImage, ColoursOutsideThePaletteAreUnknown) {
    std::vector<std::uint32_t> pixels(ScreenImage::width * ScreenImage::height, 0);
    // One stray pixel in the top left cell spoils that whole cell but not its neighbour. The text
    // shows it as '?', as it would a real question mark, so only the known flag tells them apart.
    pixels[0] = 0x123456;
    const ScreenImage image(std::move(pixels));
    EXPECT_FALSE(image.cell(1, 1).known);
    EXPECT_EQ(image.row_text(1), "?");
    EXPECT_TRUE(image.cell(1, 2).known);
}

}  // namespace
}  // namespace tarnek::testing
