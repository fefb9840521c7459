// tarnek-plan curve writes each type of picture at its printed size, names
// its title, axes and every legend entry, draws each line in its own colour
// of the Okabe–Ito palette, marks and warns of a flagged model, and refuses
// with status 2 what it cannot draw honestly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/plan_run.h"
#include "tests/support/png_file.h"

namespace tarnek {
namespace {

using testing::plan_drawing;
using testing::ProgramRun;
using testing::TemporaryFolder;

// Reads four bytes, the highest first, which is how a PNG stores its numbers: 00 00 07 9E becomes
// 0x79E, or 1950. The cast to unsigned char matters because a plain char of 0x9E may be negative,
// and its sign bits would then overwrite the higher bytes. With at(), a position past the end
// throws instead of reading stray memory.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Puts the two correlations every picture here shares, and the path, ahead of the caller's own
// options. Nothing is asserted, so each test has to check the status itself before it reads the
// file.
ProgramRun draw(const std::string& path, const std::vector<std::string>& more) {
    std::vector<std::string> arguments{"curve", "--r1", ".3", "--rxz", "0", "--out", path};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return plan_drawing(arguments);
}

// Works on the first open mark and the first close mark after it. A missing open mark gives a text
// such as "(no <title>)", which then shows up in the failed comparison; a missing close mark gives
// the whole rest of the text, since substr cuts an oversized count.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return "(no " + open + ")";
    const std::size_t end = text.find(close, start);
    return text.substr(start + open.size(), end - start - open.size());
}

// Inches times 72 points, times the dpi pixels.
TEST(PowerCurveTest, WritesEachTypeAtItsPrintedSize) {
    const TemporaryFolder folder;
    // Three lines, r2 = .4, .5 and .6, are the same in every case, so only the size options and
    // the file type differ.
    const std::vector<std::string> curve{"--n", "20:600:5", "--vary", "r2=.4:.6:.1"};
    struct Case {
        std::string file;
        std::vector<std::string> size;
        std::string expected;  // pixels of a PNG, else the text that gives the size
    };
    // The cases without size options show the defaults: 468 by 288 points is 6.5 by 4 inches, and
    // 1950 pixels over 6.5 inches is 300 dpi. For the others, 3.5 inches times 72 is 252 points
    // and 4 inches at 100 dpi is 400 pixels. The upper-case .SVG must be accepted like .svg.
    const std::vector<Case> cases = {
        {"default.png", {}, "1950 x 1200"},
        {"small.png", {"--width", "4", "--height", "3", "--dpi", "100"}, "400 x 300"},
        {"default.SVG", {}, "width=\"468pt\" height=\"288pt\" viewBox=\"0 0 468 288\""},
        {"narrow.svg", {"--width", "3.5", "--height", "3"}, "width=\"252pt\" height=\"216pt\""},
        {"default.pdf", {}, "/MediaBox [ 0 0 468 288 ]"},
        {"wide.pdf", {"--width", "7", "--height", "5", "--dpi", "72"}, "/MediaBox [ 0 0 504 360 ]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> more = curve;
        more.insert(more.end(), c.size.begin(), c.size.end());
        const std::string path = folder.path(c.file);
        const ProgramRun run = draw(path, more);
        ASSERT_EQ(run.status, 0) << c.file << run.err;
        const std::string bytes = TemporaryFolder::read(path);
        // The test is case-sensitive, so "default.SVG" falls to the text branch, which is right
        // for it: it is neither .png nor .pdf and so must hold </svg>.
        if (c.file.ends_with(".png")) {
            // The signature takes 8 bytes, the first chunk's length and type 8 more, then come
            // width at 16 and height at 20. All 24 must be there before big_endian reads them.
            ASSERT_GE(bytes.size(), 24u);
            EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(std::to_string(big_endian(bytes, 16)) + " x " +
                          std::to_string(big_endian(bytes, 20)),
                      c.expected);
        } else {
            EXPECT_NE(bytes.find(c.expected), std::string::npos) << c.file;
            // The closing mark shows that the picture was written through to its end and not only
            // its header.
            EXPECT_NE(bytes.find(c.file.ends_with(".pdf") ? "%%EOF" : "</svg>"), std::string::npos);
        }
    }
}

// cairo draws text as outlines; the SVG names the same words in its <title>
// and <desc>.
TEST(PowerCurveTest, SvgNamesItsTitleAxesAndEveryLegendEntry) {
    const TemporaryFolder folder;
    struct Case {
        std::vector<std::string> more;
        std::string title;
        std::string description;
    };
    // An input stands in one place only: fixed ones in the title, the varied one in the legend,
    // the one under --x on the axis. So the last case has N = 400 in its title but r2 on its axis,
    // and share1 .3 reads as 3 : 7. A title given by the user has its braces dropped and its &
    // escaped, and --no-title still leaves the SVG a name.
    const std::vector<Case> cases = {
        {{"--n", "20:600:5", "--vary", "r2=.4,.5", "--target", ".8", "--simulate", "100", "--seed",
          "1"},
         "r\u2081 = .3, r_XZ = 0, u = 1, n\u2081 : n\u2082 = 1 : 1, \u03b1 = .05",
         "x: Total sample size N; y: Power; legend: r\u2082 = .4; r\u2082 = .5; design's power; "
         "model's estimate; model's 95% band; model flagged; simulated, 95% CI 100 "
         "reps, seed 1; target .8"},
        {{"--n", "20:200:10", "--r2", ".5", "--title", "Moderation & sex, r_{XZ} = 0", "--xlabel",
          "N", "--ylabel", "Power of the t test"},
         "Moderation &amp; sex, r_XZ = 0",
         "x: N; y: Power of the t test; legend: design's power; model's estimate; "
         "model's 95% band"},
        {{"--n", "20:200:10", "--r2", ".5", "--no-title"},
         "Power curve",
         "x: Total sample size N; y: Power; legend: design's power; model's estimate; "
         "model's 95% band"},
        {{"--x", "r2=.1:.6:.05", "--n", "400", "--share1", ".3", "--sd-sample", ".6", "--vary",
          "sided=1,2"},
         "r\u2081 = .3, r_XZ = 0, u = .6, N = 400, n\u2081 : n\u2082 = 3 : 7, \u03b1 = .05",
         "x: X-Y correlation in group 2, r\u2082; y: Power; legend: one-sided; two-sided; "
         "design's power; model's estimate; model's 95% band; model flagged"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path("curve.svg");
        const ProgramRun run = draw(path, c.more);
        // All cases write to the same path, so a failed run must stop the test here; otherwise the
        // picture of the case before could be read in its place.
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string svg = TemporaryFolder::read(path);
        EXPECT_EQ(between(svg, "<title>", "</title>"), c.title);
        EXPECT_EQ(between(svg, "<desc>", "</desc>"), c.description);
    }
}

// r1 .3, r2 .6: the model's estimate is near 1 at N = 700 and .19 at N =
// 1400, with an inverted interval between, while the design's power only
// rises; r2 .5 up to N = 200 is not flagged.
TEST(PowerCurveTest, FlaggedModelIsMarkedAndWarnedOf) {
    const TemporaryFolder folder;
    const std::string path = folder.path("curve.svg");
    // The range 600:1400:100 gives N = 600, 700 and so on to 1400, the 9 points the warning must
    // count.
    const ProgramRun flagged = draw(path, {"--r2", ".6", "--n", "600:1400:100"});
    ASSERT_EQ(flagged.status, 0) << flagged.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with these words. How many points are flagged, and the first N, are left
    // open.
    EXPECT_EQ(flagged.err.rfind("tarnek-plan: warning: the model is flagged at ", 0), 0u)
        << flagged.err;
    EXPECT_NE(flagged.err.find(" of 9 points, first at N = "), std::string::npos);
    // The closing tag is part of the search, so the flag must be the last entry of the legend.
    EXPECT_NE(TemporaryFolder::read(path).find("; model flagged</desc>"), std::string::npos);

    // This overwrites the flagged picture at the same path, hence the status check before the file
    // is read again. An unflagged model must leave the error output wholly empty.
    const ProgramRun trusted = draw(path, {"--r2", ".5", "--n", "20:200:10"});
    ASSERT_EQ(trusted.status, 0) << trusted.err;
    EXPECT_EQ(trusted.err, "");
    EXPECT_EQ(TemporaryFolder::read(path).find("model flagged"), std::string::npos);
}

// Pixels of exactly each palette colour (Okabe and Ito's RGB values): one
// colour per line, in order, none beyond.
TEST(PowerCurveTest, EachLineHasItsPaletteColour) {
    const TemporaryFolder folder;
    // The order is part of the test: line i must be drawn in palette[i].
    const std::vector<std::uint32_t> palette = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                0xE69F00, 0x56B4E9, 0x000000, 0xF0E442};
    // Draws one line per r2 value and returns how many pixels have each palette colour. It uses
    // EXPECT because ASSERT returns without a value, which a lambda returning counts cannot do; an
    // unreadable picture therefore gives all zeros, and the callers' checks fail too.
    const auto colour_counts = [&](const std::string& lines) {
        const std::string path = folder.path("lines.png");
        const ProgramRun run =
            draw(path, {"--n", "20:600:10", "--vary", "r2=" + lines, "--dpi", "150"});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::optional<testing::PngPicture> picture = testing::read_png(path);
        EXPECT_TRUE(picture.has_value());
        std::vector<std::size_t> counts(palette.size(), 0);
        if (!picture) return counts;
        // The default width of 6.5 inches at 150 dpi is 975 pixels.
        EXPECT_EQ(picture->width, 975);
        // Only fully opaque pixels of the exact colour count. The blended pixels along a smoothed
        // edge match nothing, so the counts come from the solid core of the lines.
        for (const std::uint32_t pixel : picture->argb)
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (pixel == (0xff000000u | palette[i])) ++counts[i];
        return counts;
    };
    // Three lines take indexes 0 to 2. The colours at 3 and 5 must then have no pixel at all; 4, 6
    // and 7 are not looked at.
    const std::vector<std::size_t> three = colour_counts(".4,.5,.6");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_GT(three[i], 100u) << i;
    EXPECT_EQ(three[3], 0u);
    EXPECT_EQ(three[5], 0u);
    // The range .1:.8:.1 gives eight lines, one for each palette entry.
    const std::vector<std::size_t> eight = colour_counts(".1:.8:.1");
    for (std::size_t i = 0; i < palette.size(); ++i) EXPECT_GT(eight[i], 100u) << i;
}

TEST(PowerCurveTest, RefusesWhatItCannotDrawWithStatus2) {
    const TemporaryFolder folder;
    const std::string png = folder.path("curve.png");
    struct Case {
        std::vector<std::string> more;
        std::string message;  // the whole message, or its start when it ends in "..."
    };
    // Limits are crossed by plain arithmetic: 40 inches at 2400 dpi is 96000 pixels against 12000,
    // -.99:.99:.01 is 199 lines against 100, and -.5:.5:.00001 is 100001 points against 10000. The
    // range .1:.9:.01 has 81 lines, which is within the limit, so it is refused for want of room
    // in the picture instead.
    const std::vector<Case> cases = {
        {{"--out", folder.path("curve.gif"), "--r2", ".5", "--n", "20:100"},
         "--out \"" + folder.path("curve.gif") +
             "\": the picture is FILE.svg, FILE.png or FILE.pdf"},
        {{"--out", png, "--n", "20:100", "--vary", "n1=1:2:1"},
         "--vary \"n1=1:2:1\": the names are the inputs but n1 and n2 (r1, r2, rxz, sd_sample, "
         "sd_population, alpha, sided, sdy1, sdy2, rel_x, rel_y, test), share1 and n"},
        {{"--out", png, "--r2", ".5", "--n", "20:100", "--vary", "r2=.1,.2"},
         "--vary r2 and its own option give it twice"},
        {{"--out", png, "--n", "20:100", "--vary", "r2=.4", "--vary", "sd_sample=.5,.6"},
         "--vary is given 2 times (\"r2=.4\", \"sd_sample=.5,.6\"): a picture varies one "
         "input; give the others as their own options"},
        {{"--out", png, "--r2", ".5", "--n", "100"},
         "--n 100: nothing to draw, a curve needs two values of N at least"},
        {{"--out", png, "--r2", "1", "--n", "20:100"},
         "nothing to draw: the design is undefined: r2 = 1: a correlation must lie strictly "
         "between -1 and 1"},
        {{"--out", png, "--x", "r2=.3", "--n", "100"},
         "--x \"r2=.3\": nothing to draw, a curve needs two values of r2 at least"},
        {{"--out", png, "--x", "r2=.1:.5:.1"},
         "--n is needed: with --x r2 the curve stands at one total N (or give --vary n=VALUES)"},
        {{"--out", png, "--x", "r2=.1:.5:.1", "--n", "20:100"},
         "--n \"20:100\": with --x r2 the curve stands at one total N; give --vary n=20:100 for "
         "a line per N"},
        {{"--out", png, "--r2", ".5", "--n", "20:100", "--vary", "n=100,200"},
         "--vary n needs --x: without it N is the x axis"},
        {{"--out", png, "--r2", ".5", "--n", "20:100", "--width", "40", "--dpi", "2400"},
         "--width 40 at --dpi 2400 is 96000 pixels, more than a PNG may have here (12000)"},
        {{"--out", png, "--n", "20:100", "--vary", "r2=.1:.9:.01"},
         png + ": the picture's 4.0 in leave the data ..."},
        {{"--out", png, "--r2", ".5", "--n", "20:100", "--width", "2.5", "--title",
          "Power of the moderator test by sample size"},
         png + ": the title's \"Power of the moderator test by sample size\" is ..."},
        // More points or lines than a picture can show: refused before
        // anything is computed.
        {{"--out", png, "--r2", ".5", "--n", "4:10000000"},
         "--n \"4:10000000\": more than 10000 values"},
        {{"--out", png, "--n", "20:100", "--vary", "r2=-.99:.99:.01"},
         "--vary r2 \"-.99:.99:.01\": more than 100 values"},
        {{"--out", png, "--r2", ".5", "--n", "400", "--x", "rxz=-.5:.5:.00001"},
         "--x rxz \"-.5:.5:.00001\": more than 10000 values"},
    };
    for (const Case& c : cases) {
        // Built here and not with draw, because each case brings its own --out and the first one
        // needs a file type that is refused.
        std::vector<std::string> arguments{"curve", "--r1", ".3", "--rxz", "0"};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const ProgramRun run = plan_drawing(arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        const std::string expected = "tarnek-plan: " + c.message;
        // A message ending in three dots is compared only up to them. Any other must match to the
        // last character and newline, so an extra warning would fail it.
        if (expected.ends_with("...")) {
            EXPECT_EQ(run.err.rfind(expected.substr(0, expected.size() - 3), 0), 0u) << run.err;
        } else {
            EXPECT_EQ(run.err, expected + "\n");
        }
    }
    // A place that cannot be written is a failed run, named with the reason.
    const std::string nowhere = folder.path("no/such/folder.png");
    // The options are valid, so the run gets as far as writing and ends with status 1, apart from
    // the 2 of a refusal.
    const ProgramRun run = plan_drawing(
        {"curve", "--r1", ".3", "--rxz", "0", "--n", "20:100", "--r2", ".5", "--out", nowhere});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarnek-plan: " + nowhere + ": No such file or directory\n");
}

}  // namespace
}  // namespace tarnek
