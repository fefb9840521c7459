#include "host/window_icon.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host/core/text_palette.h"
#include "host/vga_font.h"

namespace tarnek {

namespace {

// Two text cells as the window shows them while a prompt waits: a bright
// white "T" and the one-pixel-row text cursor (row 14 of its cell), on blue.
constexpr int motif_size = 16;  // two 8 x 16 cells side by side
constexpr int cell_width = 8;
constexpr unsigned char glyph_code = 'T';
constexpr int cursor_row = 14;
constexpr std::size_t foreground = 15;
constexpr std::size_t background = 1;
constexpr std::uint32_t opaque = 0xFF000000u;

constexpr auto icon_sizes = std::to_array<int>({16, 24, 32, 48, 64, 128});

bool motif_pixel_on(int x, int y) {
    if (x < cell_width) {
        const unsigned row = vga_font[glyph_code][static_cast<std::size_t>(y)];
        return ((row >> (cell_width - 1 - x)) & 1u) != 0;
    }
    return y == cursor_row;
}

// Small sizes scale the motif by whole pixels over every pixel; larger ones
// keep a blue border of about an eighth, as the icons beside it in a panel do.
platform::WindowIconImage draw_icon(int size) {
    const int scale = std::max(size <= 32 ? size / motif_size : size * 7 / 8 / motif_size, 1);
    const int margin = (size - motif_size * scale) / 2;
    platform::WindowIconImage image;
    image.size = size;
    image.argb.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool inside = x >= margin && y >= margin && x < margin + motif_size * scale &&
                                y < margin + motif_size * scale;
            const bool on = inside && motif_pixel_on((x - margin) / scale, (y - margin) / scale);
            image.argb.push_back(opaque | text_palette[on ? foreground : background]);
        }
    }
    return image;
}

}  // namespace

std::vector<platform::WindowIconImage> window_icon_images() {
    std::vector<platform::WindowIconImage> images;
    for (const int size : icon_sizes) images.push_back(draw_icon(size));
    return images;
}

platform::WindowIdentity tarnek_window_identity() {
    return platform::WindowIdentity{"tarnek", "Tarnek", window_icon_images()};
}

}  // namespace tarnek
