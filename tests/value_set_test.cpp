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
                seen.emplace_back(text);
                return read_typed(label, text);
            });
        ASSERT_TRUE(result.ok()) << c.text << ": " << result.message();
        EXPECT_EQ(seen, c.texts) << c.text;
        ASSERT_EQ(result.value().size(), c.texts.size());
    }
}

TEST(ValueSetTest, RangeWithoutStepTakesTheDefaultStep) {
    const auto result = read_value_set("--n", "4:6", read_typed, "1");
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value().size(), 3u);
    EXPECT_EQ(result.value()[2].value, 6.0f);
}

}  // namespace
}  // namespace tarnek::planner
