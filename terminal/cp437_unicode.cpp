/*
 * Turns a code page 437 byte into one to three UTF-8 bytes, chosen by its code point's size.
 */
#include "terminal/cp437_unicode.h"

namespace tarnek {

std::string cp437_utf8(std::uint8_t code) {
    const char32_t c = cp437_unicode[code];
    std::string bytes;
    if (c < 0x80) {
        bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Three bytes reach U+FFFF, enough for this code page: U+2588 becomes E2 96 88.
        bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return bytes;
}

}  // namespace tarnek
