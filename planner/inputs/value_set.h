// The values one option stands for in a table or a curve: a single text, a
// list "a,b,c", or a range "from:to:step" (items of a list may be ranges; a
// range "from:to" steps by 1, in every verb). A range's values are
// from + k x step computed exactly in decimal and then read as typed text, so
// 0.1:0.3:0.1 gives the three texts .1, .2 and .3.
//
// A set is parsed and counted before any value is made, so that a typo
// cannot build millions of values before a limit refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/inputs/checked.h"
#include "planner/inputs/exact_decimal.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::planner {

using ValueReader =
    std::function<Checked<TypedValue>(std::string_view label, std::string_view text)>;

inline constexpr std::size_t max_values_per_option = 10'000'000;

class ValueSet {
public:
    // Refused when an item is empty, a range is malformed or leads nowhere,
    // or the set has more than `most` values.
    static Checked<ValueSet> parse(std::string_view label, std::string_view text,
                                   std::size_t most = max_values_per_option);

    std::size_t count() const { return count_; }

    // Reads every value in order, handing each to `take`; refused at the
    // first value the reader refuses.
    Checked<bool> visit(const ValueReader& reader,
                        const std::function<void(TypedValue&&)>& take) const;

    Checked<std::vector<TypedValue>> read(const ValueReader& reader) const;

private:
    // A single text (count 1) or a range of `count` values from + k x step.
    struct Item {
        std::string text;
        std::int64_t from = 0;
        std::int64_t step = 0;
        int exponent = 0;
        std::uint64_t count = 1;
        bool range = false;
    };
    std::string label_;
    std::vector<Item> items_;
    std::size_t count_ = 0;
};

// Parses and reads in one go.
Checked<std::vector<TypedValue>> read_value_set(std::string_view label, std::string_view text,
                                                const ValueReader& reader);

}  // namespace tarnek::planner
