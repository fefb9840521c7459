// libFuzzer target for the numeric entry check: any byte string must be
// decided without a crash or undefined behaviour, and an accepted decimal
// entry's value must equal the C library's strtof, a conversion independent
// of the one the check uses, on its cleaned text. (Prefixes of an accepted
// entry need not be accepted: forty integer digits with "E-5" pass, the same
// without the "5" does not.)
#include "console/entry_check.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void finding(const char* what, std::string_view entry, float value, float expected) {
    std::fprintf(stderr, "%s: entry of %zu bytes gave %a (bits %08x), expected %a (bits %08x)\n",
                 what, entry.size(), static_cast<double>(value),
                 std::bit_cast<std::uint32_t>(value), static_cast<double>(expected),
                 std::bit_cast<std::uint32_t>(expected));
    std::abort();
}

// The field of an accepted entry: without its quotes, if it has them.
std::string_view field_of_accepted(std::string_view entry) {
    if (entry.empty() || entry.front() != '"') return entry;
    entry.remove_prefix(1);
    if (!entry.empty() && entry.back() == '"') entry.remove_suffix(1);
    return entry;
}

// The text strtof reads: the field without an exponent letter (and sign)
// that has no digit after it.
std::string cleaned(std::string_view field) {
    std::string text(field);
    if (!text.empty() && (text.back() == '+' || text.back() == '-') && text.size() >= 2 &&
        (text[text.size() - 2] == 'E' || text[text.size() - 2] == 'e'))
        text.pop_back();
    if (!text.empty() && (text.back() == 'E' || text.back() == 'e')) text.pop_back();
    return text;
}

void check_prefix_value(std::string_view entry, std::string_view field, float value) {
    if (field.size() <= 2) {
        if (std::bit_cast<std::uint32_t>(value) != 0)
            finding("prefix form without digits", entry, value, 0.0f);
        return;
    }
    const int base = (field[1] == 'H' || field[1] == 'h')   ? 16
                     : (field[1] == 'O' || field[1] == 'o') ? 8
                                                            : 2;
    const std::string digits(field.substr(2));
    errno = 0;
    const unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
    if (errno != 0) finding("prefix digits beyond 64 bits accepted", entry, value, 0.0f);
    if (v <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        // Exact in long double, then one rounding to single.
        const auto expected = static_cast<float>(static_cast<long double>(v));
        if (value != expected) finding("prefix value", entry, value, expected);
    } else if (!(value >= 0x1p63f && value <= 0x1p64f)) {
        finding("prefix value beyond 2^63", entry, value, 0x1p63f);
    }
}

void check_decimal_value(std::string_view entry, std::string_view field, float value) {
    const std::string text = cleaned(field);
    if (text.find_first_of("0123456789") == std::string::npos) {
        if (std::bit_cast<std::uint32_t>(value) != 0)
            finding("field without digits", entry, value, 0.0f);
        return;
    }
    char* end = nullptr;
    const float expected = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        finding("cleaned text not a whole number", entry, value, expected);
    if (std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(expected))
        finding("decimal value", entry, value, expected);
    if (expected == 0.0f && text.find_first_of("123456789") != std::string::npos)
        finding("accepted field underflows to zero", entry, value, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    const tarnek::EntryVerdict verdict = tarnek::check_number_entry(entry);
    if (!verdict.acceptable) return 0;

    const std::string_view field = field_of_accepted(entry);
    if (!field.empty() && field.front() == '&')
        check_prefix_value(entry, field, verdict.value);
    else
        check_decimal_value(entry, field, verdict.value);
    return 0;
}
