/*
 * Checks format_single, which turns a float into text, first against fixed pairs and then against
 * texts derived from printf. agrees_with_printf rebuilds the expected text from two snprintf
 * forms, so the random and power-of-ten tests need no table of their own. It handles finite
 * non-zero values only, and the callers filter out the rest. Zero, NaN and the infinities have
 * fixed expectations, and the last test formats under a decimal-comma locale.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/decimal_comma_locale.h"

namespace tarnek {
namespace {

struct TextCase {
    float value;
    // The first character is the sign column, a space or "-", so even negative zero reads " 0".
    const char* text;
};

TEST(NumberText, KnownValues) {
    const TextCase cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f, " 1"},
        {-1.0f, "-1"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {0.1f, " .1"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {0.05f, " .05"},
        {0.36456f, " .36456"},
        {100.0f, " 100"},
        {65535.0f, " 65535"},
        {-123.456f, "-123.456"},
        {123456.7f, " 123456.7"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},
        {15000000.0f, " 1.5E+07"},
        {12345678.0f, " 1.234568E+07"},
        {10000005.0f, " 1E+07"},
        {1234567.5f, " 1234568"},
        {1234566.5f, " 1234566"},
        {1E+10f, " 1E+10"},
        {0.99999999f, " 1"},
        {0.0123f, " .0123"},
        {0.01234567f, " 1.234567E-02"},
        {-0.00075f, "-.00075"},
        {0.000025f, " .000025"},
        {0.000123456f, " 1.23456E-04"},
        {0.0000001f, " .0000001"},
        {0.00000015f, " 1.5E-07"},
        {0.00000001f, " 1E-08"},
        {2.5E-09f, " 2.5E-09"},
        {-2.5E-20f, "-2.5E-20"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {-std::numeric_limits<float>::max(), "-3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {0.180937096f, " .1809371"},
        {0.0646505579f, " 6.465056E-02"},
        // Seven-digit rounding that carries into the next decade.
        {std::nextafter(1.0f, 0.0f), " .9999999"},
        {std::nextafter(1.0f, 2.0f), " 1"},
        {999999.94f, " 999999.9"},
        {0.00000099999999f, " .000001"},
        {1E+38f, " 1E+38"},
        {0.125f, " .125"},
    };
    // Neighbouring floats can share the same seven digits, so the failure message gives the value
    // in hexadecimal, which is exact.
    for (const TextCase& c : cases)
        EXPECT_EQ(format_single(c.value), c.text) << "value " << std::hexfloat << c.value;
}

// The texts chosen for values without digits.
TEST(NumberText, NanAndInfinities) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(format_single(inf), " INF");
    EXPECT_EQ(format_single(-inf), "-INF");
    EXPECT_EQ(format_single(nan), " NAN");
    // Infinity keeps its sign, but a NaN gets the space whatever its sign bit.
    EXPECT_EQ(format_single(-nan), " NAN");
    EXPECT_EQ(format_single(std::numeric_limits<float>::signaling_NaN()), " NAN");
}

// Checks one finite non-zero value against texts built by printf (glibc's is
// correctly rounded): the "% .6E" text with the mantissa's trailing zeros
// dropped, or in the plain form the fixed-point text with just enough
// decimals and the "0" before the point deleted. The failure names the value.
::testing::AssertionResult agrees_with_printf(float value) {
    const std::string text = format_single(value);
    const auto fail = [&](const char* what, std::string_view expected) {
        return ::testing::AssertionFailure() << what << " for " << std::hexfloat << value << ": \""
                                             << text << "\", expected \"" << expected << "\"";
    };
    // The longest text is sign, digit, point, six digits and a four-character exponent, as in
    // "-3.402823E+38": 13 characters.
    if (text.size() < 2 || text.size() > 13) return fail("length", "2 to 13 characters");
    if (text.find_first_not_of(" -0123456789.E+") != std::string::npos)
        return fail("character", "");

    char exponent_form[32];
    std::snprintf(exponent_form, sizeof exponent_form, "% .6E", static_cast<double>(value));
    // The view ends before the "E" at index 9, which leaves the exponent's own sign at index 10
    // for atoi below.
    std::string_view mantissa(exponent_form, 9);  // sign, d1, ".", d2 ... d7
    while (mantissa.back() == '0') mantissa.remove_suffix(1);
    // The zero trimming stops at the point at the latest, so " 1.000000" becomes " 1." and then "
    // 1".
    if (mantissa.back() == '.') mantissa.remove_suffix(1);
    // Counts the significant digits: sign and point are subtracted when a point is left, otherwise
    // just the sign. " 1.5" gives 2 and " 1" gives 1.
    const int n = static_cast<int>(mantissa.size()) - (mantissa.size() > 2 ? 2 : 1);
    const int e = std::atoi(exponent_form + 10);

    char expected[64];
    // The plain form needs at most seven digits before the point and at most seven decimals. For
    // .0123, e is -2 and n is 3, so e - n is -5 and 3 + 2 - 1 = 4 decimals are printed. For
    // 1.234567E-02, n is 7 and e - n is -9, which selects the exponent form.
    if (e <= 6 && e - n >= -8) {
        std::snprintf(expected, sizeof expected, "% .*f", std::max(0, n - e - 1),
                      static_cast<double>(value));
        // Moves the text after the "0" one place left. The length counted from the "0" equals the
        // remaining characters plus the terminator, so the terminator moves too.
        if (expected[1] == '0') std::memmove(expected + 1, expected + 2, std::strlen(expected + 1));
    } else {
        // The precision cuts the mantissa at its trimmed end, because the view has no terminator
        // there.
        std::snprintf(expected, sizeof expected, "%.*s%s", static_cast<int>(mantissa.size()),
                      mantissa.data(), exponent_form + 9);
    }
    if (text != expected) return fail("text", expected);
    return ::testing::AssertionSuccess();
}

TEST(NumberText, RandomSinglesAgreeWithPrintf) {
    std::mt19937 bits(20240611u);
    int checked = 0;
    while (checked < 1'000'000) {
        // Drawing bit patterns rather than values spreads the samples over the whole exponent
        // range. The fixed seed repeats the same sequence on each run.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (!std::isfinite(value) || value == 0.0f) continue;
        ++checked;
        ASSERT_TRUE(agrees_with_printf(value));
    }
}

// Powers of ten and their neighbours cover every exponent, the switch
// between the forms and the carries into the next decade.
TEST(NumberText, PowersOfTenAndNeighboursAgreeWithPrintf) {
    for (int e = -45; e <= 38; ++e) {
        const float power = std::strtof(("1E" + std::to_string(e)).c_str(), nullptr);
        float value = power;
        // Starts three floats below the power, so the seven steps that follow cover it and three
        // neighbours on either side. Near 1E-45 this reaches zero, which the check below skips.
        for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0f);
        for (int step = 0; step < 7; ++step) {
            if (value != 0.0f) {
                ASSERT_TRUE(agrees_with_printf(value));
                ASSERT_TRUE(agrees_with_printf(-value));
            }
            value = std::nextafter(value, std::numeric_limits<float>::infinity());
        }
    }
    for (std::uint32_t bits = 1; bits < 4096; ++bits)  // the smallest subnormals
        ASSERT_TRUE(agrees_with_printf(std::bit_cast<float>(bits)));
    ASSERT_TRUE(agrees_with_printf(std::numeric_limits<float>::min()));
    ASSERT_TRUE(agrees_with_printf(std::nextafter(std::numeric_limits<float>::max(), 0.0f)));
}

// The decimal point never follows the locale.
TEST(NumberText, IgnoresTheLocaleDecimalPoint) {
    std::string small;
    std::string large;
    {
        const testing::DecimalCommaLocale comma;
        if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
        // Both forms are tried, since each writes its own decimal point.
        small = format_single(0.5f);
        large = format_single(12345678.0f);
    }
    EXPECT_EQ(small, " .5");
    EXPECT_EQ(large, " 1.234568E+07");
}

}  // namespace
}  // namespace tarnek
