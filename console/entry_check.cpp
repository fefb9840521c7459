#include "console/entry_check.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace tarnek {
namespace {

constexpr EntryVerdict refused{};

constexpr EntryVerdict accepted(float value) { return {true, value}; }

// Bytes are compared as unsigned char, so that codes 128-255 never pass for
// a character of the rules whatever the signedness of char.
unsigned char byte_at(std::string_view text, std::size_t k) {
    return static_cast<unsigned char>(text[k]);
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_exponent_letter(unsigned char c) { return c == 'E' || c == 'e'; }

// The field: the text between an opening double quote and its closing one
// (nothing may follow that), or else the whole entry, which then takes no
// comma since the prompt takes one value only.
std::optional<std::string_view> field_of(std::string_view entry) {
    if (!entry.empty() && byte_at(entry, 0) == '"') {
        const std::size_t closing = entry.find('"', 1);
        if (closing == std::string_view::npos) return entry.substr(1);
        if (closing + 1 != entry.size()) return std::nullopt;
        return entry.substr(1, closing - 1);
    }
    if (entry.find(',') != std::string_view::npos) return std::nullopt;
    return entry;
}

// --- "&H", "&O" and "&B" forms ------------------------------------------

struct PrefixBase {
    unsigned char upper;
    unsigned char lower;
    unsigned bits_per_digit;
    std::size_t max_digits;
};

constexpr auto prefix_bases = std::to_array<PrefixBase>({
    // upper lower bits  digits
    {'H', 'h', 4, 16},
    {'O', 'o', 3, 22},
    {'B', 'b', 1, 64},
});

// The value of a digit in base 16, or 16 for a byte that is no hex digit.
unsigned hex_digit_value(unsigned char c) {
    if (is_digit(c)) return c - unsigned{'0'};
    if (c >= 'A' && c <= 'F') return c - unsigned{'A'} + 10;
    if (c >= 'a' && c <= 'f') return c - unsigned{'a'} + 10;
    return 16;
}

// The digits' value reaches the single in steps of 2^63 - 1 (each adding the
// single nearest to it, 2^63) and then the rest, every step a single-precision
// addition; below 2^63 this is just the single nearest to v.
float prefix_value(std::uint64_t v) {
    constexpr std::uint64_t largest_signed = 0x7FFF'FFFF'FFFF'FFFFu;
    constexpr float nearest_to_largest_signed = 9223372036854775808.0f;  // 2^63
    float result = 0.0f;
    while (v > largest_signed) {
        v -= largest_signed;
        result = result + nearest_to_largest_signed;
    }
    const float rest = static_cast<float>(v);  // rounds to nearest, ties to even
    result = result + rest;
    return result;
}

EntryVerdict check_prefix_form(std::string_view field) {
    if (field.size() == 1) return accepted(0.0f);
    const unsigned char letter = byte_at(field, 1);
    const PrefixBase* base = nullptr;
    for (const PrefixBase& candidate : prefix_bases)
        if (letter == candidate.upper || letter == candidate.lower) base = &candidate;
    if (base == nullptr) return refused;

    const std::string_view digits = field.substr(2);
    if (digits.size() > base->max_digits) return refused;
    const unsigned radix = 1u << base->bits_per_digit;
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const unsigned digit = hex_digit_value(byte_at(digits, k));
        if (digit >= radix) return refused;
        v = (v << base->bits_per_digit) | digit;
    }
    // 22 octal digits hold 66 bits; only a first digit of 0 or 1 fits in 64.
    if (base->upper == 'O' && digits.size() == base->max_digits && byte_at(digits, 0) > '1')
        return refused;
    return accepted(prefix_value(v));
}

// --- Decimal form -----------------------------------------------------------

// What the left-to-right reading of a decimal field found.
struct DecimalReading {
    bool negative = false;
    bool has_digit = false;
    std::string_view integer_part;   // digits before the point (none after a leading "0")
    std::string_view fraction_part;  // digits after the point, before the exponent letter
    std::int64_t exponent = 0;       // X
    std::size_t number_end = 0;      // the field without an exponent letter that has no digit
};

// Exponents beyond this cannot pass the checks on P for any field that fits
// in memory; holding them there keeps the arithmetic on P exact.
constexpr std::int64_t exponent_ceiling = 1'000'000'000'000'000;

std::optional<DecimalReading> read_decimal(std::string_view field) {
    DecimalReading r;
    std::size_t k = 0;
    const auto at_end = [&] { return k == field.size(); };
    const auto next = [&] { return byte_at(field, k); };
    const auto skip_digits = [&] {
        const std::size_t start = k;
        while (!at_end() && is_digit(next())) ++k;
        return field.substr(start, k - start);
    };
    // From the exponent letter on; the conversion stops before the letter
    // until a digit follows it.
    const auto read_exponent = [&]() -> std::optional<DecimalReading> {
        ++k;
        if (at_end()) return r;
        const bool exponent_negative = next() == '-';
        if (next() == '-' || next() == '+') ++k;
        if (at_end()) return r;
        if (next() == '0' && k + 1 != field.size()) return std::nullopt;
        const std::string_view digits = skip_digits();
        if (!at_end() || digits.empty()) return std::nullopt;
        std::int64_t x = 0;
        for (const char c : digits)
            if (x < exponent_ceiling) x = x * 10 + (static_cast<unsigned char>(c) - '0');
        r.exponent = exponent_negative ? -x : x;
        r.number_end = field.size();
        return r;
    };

    if (next() == '-') {
        r.negative = true;
        ++k;
        if (at_end()) return r;
    }
    if (next() == '0') {
        ++k;
        r.has_digit = true;
        r.number_end = k;
        if (at_end()) return r;
        if (next() != '.') return std::nullopt;
    }
    if (next() != '.') {
        if (!is_digit(next())) return std::nullopt;
        r.integer_part = skip_digits();
        r.has_digit = true;
        r.number_end = k;
        if (at_end()) return r;
        if (is_exponent_letter(next())) return read_exponent();
        if (next() != '.') return std::nullopt;
    }

    ++k;  // the point
    r.fraction_part = skip_digits();
    r.has_digit = r.has_digit || !r.fraction_part.empty();
    r.number_end = k;
    if (at_end()) return r;
    // An exponent letter needs a fraction digit before it and a significant
    // digit somewhere before it.
    if (!is_exponent_letter(next()) || r.fraction_part.empty()) return std::nullopt;
    if (r.integer_part.empty() && r.fraction_part.find_first_not_of('0') == std::string_view::npos)
        return std::nullopt;
    return read_exponent();
}

// Compares the first min(7, length) significant digits with a seven-digit
// bound; the sign of the first difference, 0 when there is none.
int compare_leading(const std::array<char, 7>& digits, std::size_t length, std::string_view bound) {
    for (std::size_t k = 0; k < length; ++k)
        if (digits[k] != bound[k]) return digits[k] < bound[k] ? -1 : 1;
    return 0;
}

bool passes_checks(const DecimalReading& r) {
    const auto i = static_cast<std::int64_t>(r.integer_part.size());
    auto f = static_cast<std::int64_t>(r.fraction_part.size());
    const std::size_t first_non_zero = r.fraction_part.find_first_not_of('0');
    auto z = static_cast<std::int64_t>(
        first_non_zero == std::string_view::npos ? r.fraction_part.size() : first_non_zero);
    // Without integer digits the significant digits start after the zeros.
    std::string_view fraction_significant = r.fraction_part;
    if (r.integer_part.empty()) fraction_significant.remove_prefix(static_cast<std::size_t>(z));
    // A fraction that is a single "0" counts for nothing, neither as a typed
    // digit nor among the significant digits compared at the bounds: "1.0E-45"
    // passes as "1E-45" does, since both stand for the same number.
    if (f == 1 && z == 1) {
        f = 0;
        z = 0;
        fraction_significant = {};
    }

    if (z > 43) return false;
    if (i == 0 && f == z) return true;  // no non-zero digit: the field is zero

    std::array<char, 7> s{};
    std::size_t s_length = 0;
    for (const std::string_view part : {r.integer_part, fraction_significant})
        for (std::size_t k = 0; k < part.size() && s_length < s.size(); ++k)
            s[s_length++] = part[k];

    const std::int64_t p = i > 0 ? i + r.exponent : r.exponent - z;
    if (p > 39) return false;
    if (p == 39 && compare_leading(s, s_length, "3402823") > 0) return false;
    if (f > 0 && (i > 0 ? i + f : f - z) > 8) return false;
    if (p < -44) return false;
    if (p == -44 && compare_leading(s, s_length, "1401298") < 0) return false;
    return true;
}

// The accepted field's text, read straight to the nearest single (ties to
// even, gradual underflow); from_chars does not depend on the locale. A field
// with digits keeps its sign as any correctly rounded reading does, so "-0"
// and "-0.0" give -0 (the same number to every later step); a field without
// any digit ("-", "-.") holds no number yet and gives +0.
float decimal_value(std::string_view field, const DecimalReading& r) {
    if (!r.has_digit) return 0.0f;
    float value = 0.0f;
    const char* const last = field.data() + r.number_end;
    const auto [end, error] =
        std::from_chars(field.data(), last, value, std::chars_format::general);
    assert(end == last);
    if (error == std::errc::result_out_of_range) {
        // The checks admit no field small enough to underflow to zero, so this
        // is an overflow: infinity of the field's sign.
        constexpr float infinity = std::numeric_limits<float>::infinity();
        return r.negative ? -infinity : infinity;
    }
    return value;
}

EntryVerdict check_decimal_form(std::string_view field) {
    const std::optional<DecimalReading> reading = read_decimal(field);
    if (!reading || !passes_checks(*reading)) return refused;
    return accepted(decimal_value(field, *reading));
}

}  // namespace

EntryVerdict check_number_entry(std::string_view entry) {
    const std::optional<std::string_view> field = field_of(entry);
    if (!field) return refused;
    if (field->empty()) return accepted(0.0f);
    if (byte_at(*field, 0) == '&') return check_prefix_form(*field);
    return check_decimal_form(*field);
}

}  // namespace tarnek
