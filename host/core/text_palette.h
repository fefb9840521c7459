// The standard 16-colour VGA text palette, as 0x00RRGGBB.
#pragma once

#include <array>
#include <cstdint>

namespace tarnek {

// clang-format off
inline constexpr auto text_palette = std::to_array<std::uint32_t>({
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
});
// clang-format on
static_assert(text_palette.size() == 16, "one colour per number 0-15");

}  // namespace tarnek
