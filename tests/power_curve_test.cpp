// tarnek-plan curve writes a valid picture of each type at its size, read
// back by its header; bad requests are refused with status 2.
#include "planner/output/power_curve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/plan_run.h"

namespace tarnek::planner {
namespace {

using tarnek::testing::plan_drawing;
using tarnek::testing::ProgramRun;
using tarnek::testing::TemporaryFolder;

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

ProgramRun draw(const std::string& path, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{"curve", "--r1",     ".3",    "--rxz", "0",
                                       "--n",   "20:600:5", "--out", path};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return plan_drawing(arguments);
}

TEST(PowerCurveTest, WritesEachTypeAtItsSize) {
    const TemporaryFolder folder;
    const std::vector<std::string> vary{"--vary", "r2=.4:.6:.1", "--target", ".8"};

    const std::string png = folder.path("curve.png");
    ASSERT_EQ(draw(png, vary).status, 0);
    const std::string png_bytes = TemporaryFolder::read(png);
    ASSERT_GE(png_bytes.size(), 24u);
    EXPECT_EQ(png_bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png_bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(big_endian(png_bytes, 16), static_cast<std::uint32_t>(curve_width));
    EXPECT_EQ(big_endian(png_bytes, 20), static_cast<std::uint32_t>(curve_height));

    const std::string svg = folder.path("curve.SVG");
    ASSERT_EQ(draw(svg, vary).status, 0);
    const std::string svg_text = TemporaryFolder::read(svg);
    EXPECT_EQ(svg_text.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg_text.find("<svg"), std::string::npos);
    EXPECT_NE(svg_text.find("width=\"800pt\" height=\"500pt\""), std::string::npos);
    EXPECT_NE(svg_text.find("</svg>"), std::string::npos);

    const std::string pdf = folder.path("curve.pdf");
    ASSERT_EQ(draw(pdf, {"--r2", ".5"}).status, 0);
    const std::string pdf_text = TemporaryFolder::read(pdf);
    EXPECT_EQ(pdf_text.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf_text.find("/MediaBox [ 0 0 800 500 ]"), std::string::npos);
    EXPECT_NE(pdf_text.find("%%EOF"), std::string::npos);
}

TEST(PowerCurveTest, RefusesBadRequestsWithStatus2) {
    const TemporaryFolder folder;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--out", folder.path("curve.gif"), "--r2", ".5"},
         "--out \"" + folder.path("curve.gif") +
             "\": the picture is FILE.svg, FILE.png or FILE.pdf"},
        {{"--out", folder.path("curve.png"), "--vary", "n1=1:2:1"},
         "--vary \"n1=1:2:1\": the names are the inputs but n1 and n2 (r1, r2, rxz, sd_sample, "
         "sd_population, alpha, sided, sdy1, sdy2, rel_x, rel_y, test) and share1"},
        {{"--out", folder.path("curve.png"), "--r2", ".5", "--vary", "r2=.1,.2"},
         "--vary r2 and its own option give it twice"},
        // More points or lines than a picture can show: refused before
        // anything is computed.
        {{"--out", folder.path("curve.svg"), "--r2", ".5", "--n", "4:10000000"},
         "--n \"4:10000000\": more than 10000 values"},
        {{"--out", folder.path("curve.svg"), "--vary", "r2=-.99:.99:.01"},
         "--vary r2 \"-.99:.99:.01\": more than 100 values"},
    };
    for (const auto& [more, message] : cases) {
        std::vector<std::string> arguments{"curve", "--r1", ".3", "--rxz", "0", "--n", "20:100"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ProgramRun run = plan_drawing(arguments);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err, "tarnek-plan: " + message + "\n");
    }
    // A place that cannot be written is a failed run, named with the reason.
    const std::string nowhere = folder.path("no/such/folder.png");
    const ProgramRun run = plan_drawing(
        {"curve", "--r1", ".3", "--rxz", "0", "--n", "20:100", "--r2", ".5", "--out", nowhere});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarnek-plan: " + nowhere + ": No such file or directory\n");
}

}  // namespace
}  // namespace tarnek::planner
