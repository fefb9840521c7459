#include "console/entry_check.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/decimal_comma_locale.h"

namespace tarnek {
namespace {

using namespace std::string_literals;

constexpr float largest = std::numeric_limits<float>::max();
constexpr float smallest = std::numeric_limits<float>::denorm_min();
constexpr float infinity = std::numeric_limits<float>::infinity();

std::string quoted(std::string_view text) {
    std::string entry(1, '"');
    entry += text;
    entry += '"';
    return entry;
}

// Shows the bytes of an entry readably in failure messages.
std::string shown(std::string_view entry) {
    std::string text = "\"";
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            text += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        }
    }
    return text + "\"";
}

struct AcceptedCase {
    std::string entry;
    float value;
};

// Values are compared bit for bit, so the sign of a zero counts.
void expect_accepted(const AcceptedCase& c) {
    const EntryVerdict verdict = check_number_entry(c.entry);
    EXPECT_TRUE(verdict.acceptable) << shown(c.entry);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(verdict.value), std::bit_cast<std::uint32_t>(c.value))
        << shown(c.entry) << " gave " << std::setprecision(9) << verdict.value << ", expected "
        << c.value;
}

TEST(EntryCheck, AcceptedDecimalEntries) {
    const AcceptedCase cases[] = {
        {"", 0.0f},
        {"-", 0.0f},
        {"0", 0.0f},
        {"0.", 0.0f},
        {".", 0.0f},
        {"-.", 0.0f},
        {".5", 0.5f},
        {"-.5", -0.5f},
        {"5.", 5.0f},
        {"1E", 1.0f},
        {"1E-", 1.0f},
        {"1E+", 1.0f},
        {"1E0", 1.0f},
        {"1e-0", 1.0f},
        {"12E3", 12000.0f},
        {"1.5e2", 150.0f},
        {"5.0E", 5.0f},
        {"0.05E2", 5.0f},
        {"0.00000001", 1E-08f},
        {"1.2345678", 1.2345678f},
        {"123456789", 123456792.0f},
        {"123456789.0", 123456792.0f},
        {"12345678.0", 12345678.0f},
        {"0.0000000000", 0.0f},
        {std::string(".").append(43, '0'), 0.0f},
        {std::string(".").append(43, '0') + "1E-1", smallest},
        // Ties between neighbouring singles go to the even one.
        {"16777217", 16777216.0f},
        {"16777219", 16777220.0f},
        // 2^60 + 2^36 is the midpoint of two singles; one above it the
        // nearest double is the midpoint itself, so a reading through a
        // double would go to the even 2^60.
        {"1152921573326323712", 0x1p60f},
        {"1152921573326323713", 0x1.000002p60f},
        // The bounds: seven digits are compared, the value is rounded.
        {"3.4028235E38", largest},
        {"-3.4028235E38", -largest},
        {"3.4028236E38", infinity},
        {"-3.4028236E38", -infinity},
        {"34028236E31", infinity},
        {"340282356779733661637539395458142568447", largest},
        {"340282356779733661637539395458142568448", infinity},  // the tie above the largest
        {"3.402823E38", 3.402823E38f},
        {"3E38", 3E38f},
        {"1E-45", smallest},
        {"1.4E-45", smallest},
        {"14.01298E-46", smallest},
        {"1.5E-45", smallest},
        {"2.9E-45", 2.0f * smallest},
        {"1.1754944E-38", std::numeric_limits<float>::min()},
        // A lone "0" after the point counts for nothing at the lower bound
        // either: "1.0E-45" is the same number as "1E-45".
        {"1.0E-45", smallest},
        {"12345678.0E-45", 12345678E-45f},
    };
    for (const AcceptedCase& c : cases) expect_accepted(c);
}

// A zero typed with digits keeps its sign, as a correctly rounded reading
// gives it; a field without digits has no number yet and gives +0.
TEST(EntryCheck, SignOfZero) {
    for (const std::string entry : {"-0", "-0.", "-0.0", "-.0", "-0.000"})
        expect_accepted({entry, -0.0f});
    for (const std::string entry : {"-", "-."}) expect_accepted({entry, 0.0f});
}

TEST(EntryCheck, AcceptedPrefixForms) {
    const float two_63 = 9223372036854775808.0f;
    const AcceptedCase cases[] = {
        {"&", 0.0f},
        {"&H", 0.0f},
        {"&h", 0.0f},
        {"&O", 0.0f},
        {"&o", 0.0f},
        {"&B", 0.0f},
        {"&b", 0.0f},
        {"&HFF", 255.0f},
        {"&hfF", 255.0f},
        {"&O777", 511.0f},
        {"&B101", 5.0f},
        {"&H1000001", 16777216.0f},  // nearest single, tie to even
        {"&H7FFFFFFFFFFFFFFF", two_63},
        {"&H8000000000000000", two_63},
        {"&HFFFFFFFFFFFFFFFF", 2.0f * two_63},
        {"&O1777777777777777777777", 2.0f * two_63},
        {"&O0777777777777777777777", two_63},
        {std::string("&B").append(64, '1'), 2.0f * two_63},
        // 2^63 + 2^39 + 1 is just above the midpoint of two singles, but the
        // sum in single steps, 2^63 + (2^39 + 2), meets the midpoint exactly
        // and goes to the even 2^63.
        {"&H8000008000000001", two_63},
        {quoted("&H10"), 16.0f},
    };
    for (const AcceptedCase& c : cases) expect_accepted(c);
}

TEST(EntryCheck, QuotedField) {
    const AcceptedCase cases[] = {
        {"\"", 0.0f}, {"\"\"", 0.0f}, {quoted("12"), 12.0f}, {"\"12", 12.0f}, {"\"-1.5E", -1.5f},
    };
    for (const AcceptedCase& c : cases) expect_accepted(c);
}

TEST(EntryCheck, RefusedEntries) {
    const auto zeros = [](std::string head, std::size_t count) { return head.append(count, '0'); };
    const struct {
        const char* why;
        std::vector<std::string> entries;
    } groups[] = {
        {"not a number's character",
         {"+", " ", "a", "+1", " 1", "1 ", "1+", "inf", "nan", "0x1", "1\x80", "\xB1", "\xE5",
          "1\xFF", "1\0"s, "\0"s, "\"\0\""s}},
        {"a comma", {",", "1,", "1,2", "\"1\",", "\"1,2\""}},
        {"a leading 0 not followed by the point", {"00", "05", "-05", "0E", "-0E"}},
        {"exponent letter without a digit before it", {"E", "-E", "e", ".E", "0.E", "5.E"}},
        {"no significant digit before the exponent", {"0.0E", ".00E", "-.0e"}},
        {"D", {"1D", "1d", "0.5D"}},
        {"second point or sign, or a stray sign",
         {"1.2.", "1E5.", "1E+-", "1E--", "1E5E", "1E-x", "--1", "1-"}},
        {"leading zero in the exponent", {"1E05", "1E+05", "1E00"}},
        {"more than eight digits with a point",
         {"1.23456789", "0.123456789", ".123456789", "12345678.9", "123456789.00"}},
        {"above the largest single",
         {"1E39", "4E38", "3.402824E38", std::string(40, '9'), zeros("1", 39),
          "1E1000000000000000000000"}},
        {"below the smallest single",
         {"1E-46", "9E-46", "1.3E-45", "1.00E-45", "1E-1000000000000000000000"}},
        {"more than 43 zeros after the point", {zeros(".", 44), zeros("0.", 44), zeros("1.", 44)}},
        {"prefix form",
         {"&X", "&HG", "&hg", "&O8", "&B2", "&&", "&H1.", "&H-1", "-&H1", "1&",
          "&H" + std::string(17, 'F'), "&O2" + std::string(21, '7'), zeros("&O", 23),
          zeros("&B", 65)}},
        {"quotes", {"1\"", "\"1\"2", "\"\"\""}},
    };
    for (const auto& group : groups)
        for (const std::string& entry : group.entries)
            EXPECT_FALSE(check_number_entry(entry).acceptable) << shown(entry) << ": " << group.why;
}

// Each byte alone and after a digit: only the characters of a number pass,
// bytes 128-255 and NUL included as characters of their own.
TEST(EntryCheck, EveryByteAloneAndAfterADigit) {
    const std::string_view alone = "\"&-.0123456789";
    const std::string_view after_digit = "0123456789.Ee";
    for (int code = 0; code < 256; ++code) {
        const std::string c(1, static_cast<char>(code));
        EXPECT_EQ(check_number_entry(c).acceptable, alone.find(c) != std::string_view::npos)
            << shown(c);
        EXPECT_EQ(check_number_entry("1" + c).acceptable,
                  after_digit.find(c) != std::string_view::npos)
            << shown("1" + c);
    }
}

// The decimal point of the reading never follows the locale.
TEST(EntryCheck, IgnoresTheLocaleDecimalPoint) {
    EntryVerdict verdict;
    {
        const testing::DecimalCommaLocale comma;
        if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
        verdict = check_number_entry("1.5");
    }
    EXPECT_EQ(verdict, (EntryVerdict{true, 1.5f}));
}

}  // namespace
}  // namespace tarnek
