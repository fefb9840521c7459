// The terminal host's pure pieces: code page 437 glyphs as UTF-8, the
// whole-line entry check of line mode, the notice of a small terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/cp437_unicode.h"
#include "terminal/entry_line.h"
#include "terminal/size_notice.h"

namespace tarnek {
namespace {

TEST(Cp437Unicode, GlyphsAreTheUnicodeCharactersOfTheCodePage) {
    // Code points from the Unicode Consortium's mapping of IBM code page 437
    // (and the VGA font's symbols for the low codes), encoded by hand.
    const std::vector<std::pair<std::uint8_t, std::string>> cases = {
        {'A', "A"},
        {0x01, "\xE2\x98\xBA"},  // U+263A white smiling face
        {0x7F, "\xE2\x8C\x82"},  // U+2302 house
        {0x82, "\xC3\xA9"},      // U+00E9 e acute
        {0xB0, "\xE2\x96\x91"},  // U+2591 light shade
        {0xC9, "\xE2\x95\x94"},  // U+2554 double down and right
        {0xE1, "\xC3\x9F"},      // U+00DF sharp s
        {0xFE, "\xE2\x96\xA0"},  // U+25A0 black square
        {0xFF, "\xC2\xA0"},      // U+00A0 no-break space
        {0x00, " "},             // nothing drawn
    };
    for (const auto& [code, utf8] : cases) {
        EXPECT_EQ(cp437_utf8(code), utf8) << "code " << int{code};
    }
}

TEST(EntryLine, ALineIsTakenOnlyWhenNoKeyOfItWouldBeTakenBack) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0.3", true},  {"-1", true},   {"", true},     {"1E", true},    {"1.5E2", true},
        {"&H1F", true}, {"abc", false}, {"1x2", false}, {"0.3 ", false}, {" 1", false},
        {"1,5", false}, {"+1", false},  {"1\t", false}, {"\x08", false},
    };
    for (const auto& [line, accepted] : cases) {
        EXPECT_EQ(entry_line_accepted(line), accepted) << '"' << line << '"';
    }
}

TEST(SizeNotice, NamesTheSizesAndFitsTheTerminalsWidth) {
    const std::vector<std::string> lines = size_notice_lines(20, 40);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 40u) << line;
        joined += line + " ";
    }
    EXPECT_NE(joined.find("at least 80 x 25"), std::string::npos) << joined;
    EXPECT_NE(joined.find("this one is 40 x 20"), std::string::npos) << joined;
}

}  // namespace
}  // namespace tarnek
