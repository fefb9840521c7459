#include "platform/utf8_text.h"

#include <cstddef>
#include <cstdint>

namespace tarnek::platform {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct ByteRange {
    std::uint8_t low;
    std::uint8_t high;
};

// The well-formed sequences by their first byte: how many bytes follow, and
// the range of the second byte (every later byte is 80..BF).
struct LeadByte {
    std::size_t following;
    ByteRange second;
};

constexpr ByteRange continuation{0x80, 0xBF};

constexpr LeadByte lead_byte(std::uint8_t first) {
    if (first >= 0xC2 && first <= 0xDF) return {1, continuation};
    if (first == 0xE0) return {2, {0xA0, 0xBF}};
    if (first >= 0xE1 && first <= 0xEC) return {2, continuation};
    if (first == 0xED) return {2, {0x80, 0x9F}};
    if (first >= 0xEE && first <= 0xEF) return {2, continuation};
    if (first == 0xF0) return {3, {0x90, 0xBF}};
    if (first >= 0xF1 && first <= 0xF3) return {3, continuation};
    if (first == 0xF4) return {3, {0x80, 0x8F}};
    return {0, continuation};  // 80..C1 and F5..FF start nothing
}

constexpr bool within(std::uint8_t byte, ByteRange range) {
    return byte >= range.low && byte <= range.high;
}

}  // namespace

std::string valid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto first = static_cast<std::uint8_t>(bytes[at]);
        if (first < 0x80) {
            text.push_back(bytes[at]);
            ++at;
            continue;
        }
        const LeadByte lead = lead_byte(first);
        // The longest prefix of a well-formed sequence that starts here.
        std::size_t length = 1;
        while (lead.following > 0 && length <= lead.following && at + length < bytes.size()) {
            const auto next = static_cast<std::uint8_t>(bytes[at + length]);
            if (!within(next, length == 1 ? lead.second : continuation)) break;
            ++length;
        }
        if (lead.following > 0 && length == lead.following + 1) {
            text.append(bytes.substr(at, length));
        } else {
            text.append(replacement_character);
        }
        at += length;
    }
    return text;
}

}  // namespace tarnek::platform
