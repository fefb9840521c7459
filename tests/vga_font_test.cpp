// The compiled-in font must be Debian's VGA 8x16 font, glyph for glyph, in code
// page 437 order.
#include "host/vga_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace tarnek {
namespace {

constexpr const char* font_file = "/usr/share/consolefonts/default8x16.psf.gz";

std::vector<unsigned char> read_gzip(const char* path) {
    std::vector<unsigned char> data;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) return data;
    unsigned char buffer[4096];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    gzclose(file);
    return data;
}

TEST(VgaFont, EqualsTheConsoleDataFont) {
    const std::vector<unsigned char> psf = read_gzip(font_file);
    ASSERT_GE(psf.size(), 4u + 256u * 16u)
        << font_file << " missing or short (package console-data)";
    ASSERT_EQ(psf[0], 0x36);
    ASSERT_EQ(psf[1], 0x04);
    ASSERT_EQ(psf[3], 16) << "glyph height";
    for (std::size_t code = 0; code < 256; ++code) {
        for (std::size_t row = 0; row < 16; ++row) {
            ASSERT_EQ(vga_font[code][row], psf[4 + code * 16 + row])
                << "glyph " << code << " row " << row;
        }
    }
}

int lit_pixels(const Glyph& glyph) {
    int count = 0;
    for (std::uint8_t row : glyph) count += std::popcount(row);
    return count;
}

TEST(VgaFont, IsInCodePage437Order) {
    EXPECT_EQ(lit_pixels(vga_font[0xDB]), 128) << "full block";
    EXPECT_EQ(lit_pixels(vga_font[0x20]), 0) << "space";
    EXPECT_EQ(lit_pixels(vga_font[0x00]), 0);
    EXPECT_EQ(lit_pixels(vga_font[0xFF]), 0) << "no-break space";
    // Light, medium and dark shade cover a quarter, half and three quarters.
    EXPECT_EQ(lit_pixels(vga_font[0xB0]), 32);
    EXPECT_EQ(lit_pixels(vga_font[0xB1]), 64);
    EXPECT_EQ(lit_pixels(vga_font[0xB2]), 96);
    // The heart: two lobes on top, narrowing to one pixel at the bottom.
    const Glyph heart = {0, 0, 0, 0, 0x6C, 0xFE, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0, 0, 0, 0};
    EXPECT_EQ(vga_font[0x03], heart);
    // Upper and lower half blocks split the cell between them.
    EXPECT_EQ(vga_font[0xDF][0], 0xFF);
    EXPECT_EQ(vga_font[0xDC][15], 0xFF);
    for (std::size_t row = 0; row < 16; ++row) {
        EXPECT_EQ(vga_font[0xDF][row] ^ vga_font[0xDC][row], 0xFF) << "half blocks, row " << row;
    }
}

}  // namespace
}  // namespace tarnek
