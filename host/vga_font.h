// The IBM VGA 8x16 character set in code page 437 order, compiled in.
#pragma once

#include <array>
#include <cstdint>

namespace tarnek {

// Sixteen rows, top first; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, 16>;

extern const std::array<Glyph, 256> vga_font;

}  // namespace tarnek
