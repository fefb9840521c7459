/*
 * Checks how the planner's numbers and rows become text, and that a number's shortest text loses
 * nothing. append_shortest is tested by reading its output back, with std::from_chars for chosen
 * values and with check_number_entry for the sweeps of round_trip_failures. Both compare bits, so
 * the sign of a zero counts. The later tests hold plain_number_text and the formats from
 * make_row_format to exact strings, a document being begin, the appended rows and end.
 */
#include "planner/output/row_format.h"

#include "console/entry_check.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tarnek::planner {
namespace {

// The shortest text must read back to the same bits, whatever the value.
TEST(RowFormatTest, ShortestTextReadsBackToTheSameSingle) {
    // Expected texts with nine significant digits are a whole number with an exponent and no
    // decimal point: 123.456024 becomes 123456024e-6. Shorter ones may keep the point, as in
    // 3.4028235e+38.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-0.25f, "-0.25"},
        {60.0f, "60"},
        {16777216.0f, "16777216"},
        {0.0646505579f, "0.06465056"},
        {0.00001f, "1e-5"},
        {1e20f, "1e+20"},
        {123.456024f, "123456024e-6"},
        {-1.00000015e-10f, "-100000015e-18"},
        {1.00000055e+20f, "100000055e+12"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0f, "-0"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        append_shortest(out, value);
        EXPECT_EQ(out, text);
        // from_chars leaves its target alone when it cannot parse. No case is +0, so starting from
        // +0 makes a failed parse show as different bits, even for -0.
        float back = 0.0f;
        std::from_chars(out.data(), out.data() + out.size(), back);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << out;
    }
}

// Every finite single's text, read through TARNEK's entry check as a --from
// file is, gives the same bits. Patterns [first, last] (as 64-bit numbers);
// returns how many failed, reporting the first few.
std::uint64_t round_trip_failures(std::uint64_t first, std::uint64_t last, std::uint64_t stride) {
    // The counter is 64 bits wide because last may be 0xffffffff: a 32-bit one would wrap to 0 and
    // the loop would not end.
    std::uint64_t failures = 0;
    std::string text;
    for (std::uint64_t bits = first; bits <= last; bits += stride) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        text.clear();
        append_shortest(text, value);
        const EntryVerdict verdict = check_number_entry(text);
        if (verdict.acceptable &&
            std::bit_cast<std::uint32_t>(verdict.value) == std::bit_cast<std::uint32_t>(value))
            continue;
        if (++failures <= 5) ADD_FAILURE() << text << " (bits " << bits << ") does not read back";
    }
    return failures;
}

// In the suite: every 4099th pattern (an odd stride, so every exponent and
// both signs are met with varied mantissas) and the edges of every binade.
// TARNEK_EVERY_SINGLE=1 tries all 2^32 patterns on every core
// (tools/check_shortest_round_trip.sh).
TEST(RowFormatTest, EveryShortestTextReadsBackThroughTheEntryCheck) {
    if (std::getenv("TARNEK_EVERY_SINGLE") != nullptr) {
        const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
        constexpr std::uint64_t patterns = std::uint64_t{1} << 32;
        std::vector<std::uint64_t> failures(workers);
        std::vector<std::jthread> pool;
        for (unsigned w = 0; w < workers; ++w)
            pool.emplace_back([&, w] {
                // Multiplying before dividing makes neighbouring ranges meet without gap or
                // overlap. With 3 workers they are 0 to 1431655764, 1431655765 to 2863311529 and
                // 2863311530 to 4294967295.
                failures[w] = round_trip_failures(patterns * w / workers,
                                                  patterns * (w + 1) / workers - 1, 1);
            });
        // Destroying the jthreads joins them, so the counts are final before they are added up.
        pool.clear();
        std::uint64_t total = 0;
        for (const std::uint64_t f : failures) total += f;
        EXPECT_EQ(total, 0u);
        return;
    }
    EXPECT_EQ(round_trip_failures(0, 0xffffffffu, 4099), 0u);
    for (std::uint64_t sign = 0; sign < 2; ++sign)
        for (std::uint64_t exponent = 0; exponent < 255; ++exponent) {
            // Exponent 255 is left out, as it holds the infinities and NaNs; exponent 0 covers
            // zero and the subnormals. Of a binade's 0x800000 patterns the first 65 and the last
            // 64 are tried.
            const std::uint64_t binade = (sign << 31) | (exponent << 23);
            EXPECT_EQ(round_trip_failures(binade, binade + 64, 1), 0u);
            EXPECT_EQ(round_trip_failures(binade + 0x7fffc0, binade + 0x7fffff, 1), 0u);
        }
}

// No exponent and no zero before the point: -2.5e-7 gives -.00000025. Large values are the
// shortest digits padded with zeros, so 3e38f reads as 3 and 38 zeros, not as the single's exact
// value.
TEST(RowFormatTest, MarkdownNumbersArePlainDecimals) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0646505579f, ".06465056"},
        {0.1809371f, ".1809371"},
        {1e-10f, ".0000000001"},
        {-2.5e-7f, "-.00000025"},
        {1.5e10f, "15000000000"},
        {123.25f, "123.25"},
        {3e38f, "300000000000000000000000000000000000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(plain_number_text(value), text) << text;
    EXPECT_EQ(plain_number_text(std::numeric_limits<float>::quiet_NaN()), "NAN");
}

TEST(RowFormatTest, EachFormatWritesTheSameRow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Cell> row{0.0646505579f, nan, std::int64_t{661}, std::string_view("lower")};
    const std::vector<std::string_view> columns{"lower", "upper", "n", "by"};
    const std::string csv_row = "0.06465056,NA,661,lower\n";
    const std::string json_row = "{\"lower\":0.06465056,\"upper\":null,\"n\":661,\"by\":\"lower\"}";
    const std::string markdown_row = "| .06465056 | NAN | 661 | lower |\n";
    // Text cells are padded to 14 characters except the last one: 6.465056E-02 has 12 and gets two
    // spaces, 661 gets eleven.
    const std::string text_row = "6.465056E-02  NAN           661           lower\n";
    struct Case {
        OutputFormat format;
        std::string text;
    };
    const std::vector<Case> cases = {
        {OutputFormat::csv, "lower,upper,n,by\n" + csv_row + csv_row},
        {OutputFormat::json, "[\n" + json_row + ",\n" + json_row + "\n]\n"},
        {OutputFormat::markdown,
         "| lower | upper | n | by |\n|---|---|---|---|\n" + markdown_row + markdown_row},
        {OutputFormat::text,
         "lower         upper         n             by\n" + text_row + text_row},
    };
    for (const Case& c : cases) {
        const auto format = make_row_format(c.format, columns);
        std::string rows;
        format->append_row(rows, row);
        format->append_row(rows, row);
        // The writer drops the first row's separator.
        EXPECT_EQ(format->begin() + rows.substr(format->leading_separator()) + format->end(2),
                  c.text);
    }
    // With no rows there is no row line to finish, so the bracket comes without the line end that
    // precedes it after two rows.
    EXPECT_EQ(make_row_format(OutputFormat::json, columns)->end(0), "]\n");
}

}  // namespace
}  // namespace tarnek::planner
