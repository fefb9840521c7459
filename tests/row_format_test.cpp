#include "planner/output/row_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tarnek::planner {
namespace {

// The shortest text must read back to the same bits, whatever the value.
TEST(RowFormatTest, ShortestTextReadsBackToTheSameSingle) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-0.25f, "-0.25"},
        {60.0f, "60"},
        {16777216.0f, "16777216"},
        {0.0646505579f, "0.06465056"},
        {0.00001f, "1e-05"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0f, "-0"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        append_shortest(out, value);
        EXPECT_EQ(out, text);
        float back = 0.0f;
        std::from_chars(out.data(), out.data() + out.size(), back);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << out;
    }
}

TEST(RowFormatTest, EachFormatWritesTheSameRow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Cell> row{0.0646505579f, nan, std::int64_t{661}, std::string_view("lower")};
    const std::vector<std::string_view> columns{"lower", "upper", "n", "by"};
    const std::string csv_row = "0.06465056,NA,661,lower\n";
    const std::string json_row = "{\"lower\":0.06465056,\"upper\":null,\"n\":661,\"by\":\"lower\"}";
    const std::string markdown_row = "| 6.465056E-02 | NAN | 661 | lower |\n";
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
    EXPECT_EQ(make_row_format(OutputFormat::json, columns)->end(0), "]\n");
}

}  // namespace
}  // namespace tarnek::planner
