/*
 * Checks how a text such as "3,1:2:1,.5" becomes a set of values. ValueSet::parse splits and
 * counts it, or refuses it with a message naming the option and the text; read_value_set then
 * makes each value as text and passes it to a reader, whose results form the set. The tests supply
 * readers of their own to see those texts.
 */
#include "planner/inputs/value_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnek::planner {
namespace {

// The texts a range hands to the reader: what a person would have typed.
TEST(ValueSetTest, RangesAreComputedInDecimalAndReadAsTypedText) {
    struct Case {
        std::string text;
        std::vector<std::string> texts;
    };
    // Binary steps would drift: in doubles 0.1 + 0.1 + 0.1 is not 0.3, yet the third text must be
    // exactly ".3". Equal ends give one value whatever the step, and list order is kept, unsorted.
    const std::vector<Case> cases = {
        {"0.1:0.3:0.1", {".1", ".2", ".3"}},
        {"-1:1:.5", {"-1", "-.5", "0", ".5", "1"}},
        {"1.5:1.25:-.125", {"1.5", "1.375", "1.25"}},
        {"1E2:3E2:1E2", {"100", "200", "300"}},
        {".000001:.000003:1e-6", {".000001", ".000002", ".000003"}},
        {"2:2:7", {"2"}},
        {"3,1:2:1,.5", {"3", "1", "2", ".5"}},
        {"7", {"7"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        const auto result =
            read_value_set("--x", c.text, [&seen](std::string_view label, std::string_view text) {
                // Records the text, then passes it on to read_typed, so the results are still
                // really read.
                seen.emplace_back(text);
                return read_typed(label, text);
            });
        ASSERT_TRUE(result.ok()) << c.text << ": " << result.message();
        EXPECT_EQ(seen, c.texts) << c.text;
        ASSERT_EQ(result.value().size(), c.texts.size());
    }
}

// "4:6" gives 4, 5 and 6, so both ends are included.
TEST(ValueSetTest, RangeWithoutStepStepsByOne) {
    const auto result = read_value_set("--n", "4:6", read_typed);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value().size(), 3u);
    EXPECT_EQ(result.value()[2].value, 6.0f);
}

// Sets are counted before any value is made: a count at the limit is taken
// without reading it, one past is refused, and ranges whose span or count
// would overflow 64 bits are refused, not computed.
TEST(ValueSetTest, CountsBeforeMakingAndRefusesWhatOverflows) {
    const auto at_limit = ValueSet::parse("--n", "1:10000000");
    ASSERT_TRUE(at_limit.ok()) << at_limit.message();
    EXPECT_EQ(at_limit.value().count(), 10'000'000u);
    // Counts add up across the list: 3 and 4, then 5 and 7 from the range, just the four given as
    // the third argument.
    EXPECT_EQ(ValueSet::parse("--n", "3,4,5:7:2", 4).value().count(), 4u);

    // Pairs of text and expected message; an empty message marks a text that must be accepted.
    // From 223372036854775808 down to -9e18 the span is exactly 2^63, one more than a signed
    // 64-bit integer holds. -9e18 to 9e18 spans 1.8e19, which is refused at step 1 but gives just
    // three values at step 9e18.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"1:10000001", "--n \"1:10000001\": more than 10000000 values"},
        {"223372036854775808:-9e18:-1",
         "--n \"223372036854775808:-9e18:-1\": more than 10000000 values"},
        {"-9e18:9e18:1", "--n \"-9e18:9e18:1\": more than 10000000 values"},
        {"-9e18:9e18:9e18", ""},
        {"-9e18:9e17:-1", "--n \"-9e18:9e17:-1\": the step leads away from the end; no values"},
        {"", "--n \"\": no value (the text is empty)"},
        {".1,,.2", "--n \".1,,.2\": an empty value in the list"},
        {".1,", "--n \".1,\": an empty value in the list"},
        {"1::2", "--n \"1::2\": the ends and the step of a range are decimal numbers"},
        {"1:2:3:4", "--n \"1:2:3:4\": a range is from:to or from:to:step"},
    };
    for (const auto& [text, message] : refused) {
        const auto set = ValueSet::parse("--n", text);
        if (message.empty()) {
            ASSERT_TRUE(set.ok()) << text;
            EXPECT_EQ(set.value().count(), 3u) << text;
            continue;
        }
        ASSERT_FALSE(set.ok()) << text;
        EXPECT_EQ(set.message(), message);
    }
    // The values of that wide range are made without overflow.
    const auto wide =
        read_value_set("--n", "-9e18:9e18:9e18", [](std::string_view, std::string_view t) {
            // Only the texts matter here, so the number is a fixed zero.
            return Checked<TypedValue>(TypedValue{std::string(t), 0.0f});
        });
    ASSERT_TRUE(wide.ok());
    // Exponents in the input come out as plain digits.
    EXPECT_EQ(wide.value()[0].text, "-9000000000000000000");
    EXPECT_EQ(wide.value()[2].text, "9000000000000000000");
}

}  // namespace
}  // namespace tarnek::planner
