// Reads 8-bit RGB and RGBA PNG files without interlace, as tools/generate_icon.py
// and cairo write them, for tests that compare a picture the program makes
// with the committed icon files or look at the pixels of a curve.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnek::testing {

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // rows top first, 0xAARRGGBB
};

// Nothing when the file is missing or not of that form.
std::optional<PngPicture> read_png(const std::string& path);

}  // namespace tarnek::testing
