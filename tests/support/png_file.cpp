/*
 * Decodes a PNG file into one packed ARGB number per pixel, top row first. It walks the chunks to
 * get the size, the pixel form and the joined compressed data, inflates that in one go, then
 * undoes the row filters from top to bottom, as each row needs the finished one above. A file it
 * can't read or doesn't support gives nothing.
 */
#include "tests/support/png_file.h"

#include <zlib.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace tarnek::testing {

namespace {

// The caller makes sure that four bytes follow `at`. The bytes 0, 0, 1, 44 give 300.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// What PNG's row filter predicts for a byte from the one to its left, the
// one above and the one above that left; -1 for an unknown filter.
int predicted_byte(char filter, int left, int up, int corner) {
    // Filter 4 picks the neighbour closest to left + up - corner. With left 10, up 20 and corner
    // 15 that sum is 15, so the corner wins. Ties go to left, then up, and this order must stay or
    // the pixels come out wrong.
    switch (filter) {
        case 0:
            return 0;
        case 1:
            return left;
        case 2:
            return up;
        case 3:
            return (left + up) / 2;
        case 4: {
            const int p = left + up - corner;
            const int to_left = std::abs(p - left);
            const int to_up = std::abs(p - up);
            const int to_corner = std::abs(p - corner);
            if (to_left <= to_up && to_left <= to_corner) return left;
            return to_up <= to_corner ? up : corner;
        }
        default:
            return -1;
    }
}

}  // namespace

std::optional<PngPicture> read_png(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened reads as empty and fails the signature check.
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    if (bytes.compare(0, signature.size(), signature) != 0) return std::nullopt;

    PngPicture picture;
    std::size_t channels = 4;  // RGBA; RGB has no alpha, and is opaque
    std::string compressed;
    // The 12 bytes around a chunk's data are its length, its kind and a trailing checksum, which
    // is stepped over.
    for (std::size_t at = signature.size(); at + 12 <= bytes.size();) {
        const std::size_t length = big_endian(bytes, at);
        const std::string kind = bytes.substr(at + 4, 4);
        if (at + 12 + length > bytes.size()) return std::nullopt;
        const std::string data = bytes.substr(at + 8, length);
        if (kind == "IHDR") {
            picture.width = static_cast<int>(big_endian(data, 0));
            picture.height = static_cast<int>(big_endian(data, 4));
            // 8 bits, RGB or RGBA, deflate, standard filters, no interlace.
            const std::string form = data.substr(8);
            // The length 5 is given because the text holds zero bytes, at which a plain C string
            // would end.
            if (form == std::string("\x08\x02\x00\x00\x00", 5))
                channels = 3;
            else if (form != std::string("\x08\x06\x00\x00\x00", 5))
                return std::nullopt;
        } else if (kind == "IDAT") {
            // One compressed stream may be split over several IDAT chunks, so it is joined before
            // inflating.
            compressed += data;
        }
        at += 12 + length;
    }
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;

    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    // Each row starts with its filter byte: an RGB row of 3 pixels takes 1 + 3 * 3 = 10 bytes.
    const std::size_t stride = 1 + channels * width;
    std::string raw(stride * height, '\0');
    auto raw_size = static_cast<uLongf>(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                   reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        raw_size != raw.size()) {
        return std::nullopt;
    }
    // Each row's filter undone against the row above (PNG's five filters).
    std::string previous(stride - 1, '\0');
    // The row above the first counts as all zeros.
    for (std::size_t y = 0; y < height; ++y) {
        const char* const filtered = raw.data() + y * stride;
        std::string row(filtered + 1, stride - 1);
        const auto byte = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Left means the same channel one pixel back, already restored because the row is
            // decoded in place.
            const int left = i >= channels ? byte(row[i - channels]) : 0;
            const int up = byte(previous[i]);
            const int corner = i >= channels ? byte(previous[i - channels]) : 0;
            const int predicted = predicted_byte(filtered[0], left, up, corner);
            if (predicted < 0) return std::nullopt;
            // Sums wrap at 256: 200 + 100 is stored as 44.
            row[i] = static_cast<char>((byte(row[i]) + predicted) & 0xff);
        }
        for (std::size_t x = 0; x < width; ++x) {
            const auto channel = [&](std::size_t c) {
                return static_cast<std::uint32_t>(
                    static_cast<unsigned char>(row[channels * x + c]));
            };
            const std::uint32_t alpha = channels == 4 ? channel(3) : 0xff;
            // Opaque red becomes 0xffff0000.
            picture.argb.push_back(alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2));
        }
        // Moved only after the pixels are packed, since this empties the row.
        previous = std::move(row);
    }
    return picture;
}

}  // namespace tarnek::testing
