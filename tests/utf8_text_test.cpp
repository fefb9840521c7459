// Text made valid UTF-8 for the Linux dialogs. The ill-formed cases and their
// replacements are the Unicode Standard's own examples of "U+FFFD for each
// maximal subpart" (chapter 3, tables 3-8 to 3-11).
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnek::platform {
namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8Text, WellFormedTextIsUnchanged) {
    for (const std::string text :
         {"", "tarnek", "Unhandled Error #5 - t\xC3\xA4rnek", "\xE2\x82\xAC 100",
          "\xF0\x9D\x84\x9E", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xEE\x80\x80"}) {
        EXPECT_EQ(valid_utf8(text), text);
    }
}

TEST(Utf8Text, EachMaximalSubpartBecomesOneReplacement) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"t\xE4rnek", "t" + fffd + "rnek"},  // a Latin-1 byte
        // Table 3-8: a truncated four-byte and three-byte sequence, a truncated
        // two-byte one, and stray continuation bytes.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d"},
        // Table 3-9: bytes no well-formed sequence starts with.
        {"\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
         fffd + fffd + fffd + fffd + fffd + fffd + fffd + fffd + "A"},
        // Table 3-10: surrogates encoded in three bytes.
        {"\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
         fffd + fffd + fffd + fffd + fffd + fffd + fffd + fffd + "A"},
        // Table 3-11: beyond U+10FFFF and the five- and six-byte forms.
        {"\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
         fffd + fffd + fffd + fffd + fffd + "A" + fffd + fffd + "B"},
        // A sequence cut short by the end of the text.
        {"ab\xE2\x82", "ab" + fffd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valid_utf8(c.bytes), c.expected)
            << "bytes: " << ::testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace tarnek::platform
