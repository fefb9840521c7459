#include "tests/support/png_file.h"

#include <zlib.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string_view>

namespace tarnek::testing {

namespace {

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace

std::optional<PngPicture> read_png(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    if (bytes.compare(0, signature.size(), signature) != 0) return std::nullopt;

    PngPicture picture;
    std::string compressed;
    for (std::size_t at = signature.size(); at + 12 <= bytes.size();) {
        const std::size_t length = big_endian(bytes, at);
        const std::string kind = bytes.substr(at + 4, 4);
        if (at + 12 + length > bytes.size()) return std::nullopt;
        const std::string data = bytes.substr(at + 8, length);
        if (kind == "IHDR") {
            picture.width = static_cast<int>(big_endian(data, 0));
            picture.height = static_cast<int>(big_endian(data, 4));
            // 8 bits, RGBA, deflate, standard filters, no interlace.
            if (data.substr(8) != std::string("\x08\x06\x00\x00\x00", 5)) return std::nullopt;
        } else if (kind == "IDAT") {
            compressed += data;
        }
        at += 12 + length;
    }
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;

    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    const std::size_t stride = 1 + 4 * width;
    std::string raw(stride * height, '\0');
    auto raw_size = static_cast<uLongf>(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                   reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        raw_size != raw.size()) {
        return std::nullopt;
    }
    for (std::size_t y = 0; y < height; ++y) {
        const char* const row = raw.data() + y * stride;
        if (row[0] != 0) return std::nullopt;  // a filtered row: not the generator's form
        for (std::size_t x = 0; x < width; ++x) {
            const auto channel = [&](std::size_t c) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(row[1 + 4 * x + c]));
            };
            picture.argb.push_back(channel(3) << 24 | channel(0) << 16 | channel(1) << 8 |
                                   channel(2));
        }
    }
    return picture;
}

}  // namespace tarnek::testing
