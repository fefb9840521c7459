/*
 * Parses an option's text into items, then makes their values one at a time. parse splits at
 * commas, brings each range to whole-number coefficients at one exponent and counts its values
 * without building them. visit walks the items in order, turns each range value back into decimal
 * text and passes it to the caller's reader, so ranges and single texts meet the same checks. read
 * and read_value_set collect what visit hands out.
 */
#include "planner/inputs/value_set.h"

#include <algorithm>
#include <string>

namespace tarnek::planner {
namespace {

// Keeps empty parts, so "a,,b" gives three and a trailing separator adds an empty one; parse
// relies on this to refuse them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        // At the last part `at` is npos, and substr clamps the huge length to the end of the text.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

Refusal set_refusal(std::string_view label, std::string_view text, std::string_view why) {
    return Refusal{std::string(label) + " " + quote_text(text) + ": " + std::string(why)};
}

// |a - b| for any two int64, exact in uint64 (two's complement wraps).
std::uint64_t distance(std::int64_t a, std::int64_t b) {
    // From -3 to 5 gives 8; a signed difference could overflow near the int64 limits.
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    return a >= b ? ua - ub : ub - ua;
}

std::uint64_t magnitude(std::int64_t a) { return distance(a, 0); }

}  // namespace

Checked<ValueSet> ValueSet::parse(std::string_view label, std::string_view text, std::size_t most) {
    ValueSet set;
    set.label_ = std::string(label);
    if (text.empty()) return set_refusal(label, text, "no value (the text is empty)");
    const std::string too_many = "more than " + std::to_string(most) + " values";
    for (const std::string_view part : split(text, ',')) {
        if (part.empty()) return set_refusal(label, text, "an empty value in the list");
        Item item;
        item.text = std::string(part);
        if (part.find(':') != std::string_view::npos) {
            std::vector<std::string_view> ends = split(part, ':');
            // 0.5:3 becomes 0.5:3:1 and gives 0.5, 1.5 and 2.5.
            if (ends.size() == 2) ends.push_back("1");
            if (ends.size() != 3)
                return set_refusal(label, part, "a range is from:to or from:to:step");
            std::optional<ExactDecimal> decimals[3];
            for (std::size_t i = 0; i < 3; ++i) {
                decimals[i] = ends[i].empty() ? std::nullopt : parse_exact_decimal(ends[i]);
                if (!decimals[i])
                    return set_refusal(label, part,
                                       "the ends and the step of a range are decimal numbers");
            }
            // The finest exponent makes all three whole: 0.1:0.5:0.05 becomes 10, 50 and 5 at
            // exponent -2.
            const int exponent =
                std::min({decimals[0]->exponent, decimals[1]->exponent, decimals[2]->exponent});
            const auto from = coefficient_at(*decimals[0], exponent);
            const auto to = coefficient_at(*decimals[1], exponent);
            const auto step = coefficient_at(*decimals[2], exponent);
            if (!from || !to || !step) return set_refusal(label, part, "needs more than 18 digits");
            if (*step == 0) return set_refusal(label, part, "the step of a range is not 0");
            // Equal ends pass with either sign of step and give one value.
            if (*to != *from && (*to < *from) != (*step < 0))
                return set_refusal(label, part, "the step leads away from the end; no values");
            // Counted in unsigned: the span of two int64 always fits, and
            // the count is compared with the limit before it is formed.
            const std::uint64_t steps = distance(*to, *from) / magnitude(*step);
            // count_ never exceeds `most`, so the subtraction cannot wrap. With room for 3 values,
            // 3 steps are refused because they make 4.
            if (steps >= most - set.count_) return set_refusal(label, part, too_many);
            item.from = *from;
            item.step = *step;
            item.exponent = exponent;
            // One more value than steps: 1:10:4 has 9 / 4 = 2 steps and the values 1, 5 and 9.
            item.count = steps + 1;
            item.range = true;
        } else if (set.count_ >= most) {
            return set_refusal(label, text, too_many);
        }
        set.count_ += static_cast<std::size_t>(item.count);
        set.items_.push_back(std::move(item));
    }
    return set;
}

Checked<bool> ValueSet::visit(const ValueReader& reader,
                              const std::function<void(TypedValue&&)>& take) const {
    for (const Item& item : items_) {
        if (!item.range) {
            // A single text goes to the reader as typed, so a word can pass if the reader takes
            // it.
            Checked<TypedValue> typed = reader(label_, item.text);
            // Values already handed to `take` are not called back when a later one is refused;
            // read drops its whole vector.
            if (!typed.ok()) return typed.refusal();
            take(std::move(typed.value()));
            continue;
        }
        for (std::uint64_t k = 0; k < item.count; ++k) {
            // from + k x step lies between the ends, so it fits; formed in
            // unsigned, where the product cannot overflow undefinedly.
            const auto value = static_cast<std::int64_t>(static_cast<std::uint64_t>(item.from) +
                                                         k * static_cast<std::uint64_t>(item.step));
            Checked<TypedValue> typed = reader(label_, decimal_text({value, item.exponent}));
            if (!typed.ok()) return typed.refusal();
            take(std::move(typed.value()));
        }
    }
    return true;
}

Checked<std::vector<TypedValue>> ValueSet::read(const ValueReader& reader) const {
    std::vector<TypedValue> values;
    // The count is known from parse, so the vector is allocated once.
    values.reserve(count_);
    const Checked<bool> done =
        visit(reader, [&values](TypedValue&& value) { values.push_back(std::move(value)); });
    if (!done.ok()) return done.refusal();
    return values;
}

Checked<std::vector<TypedValue>> read_value_set(std::string_view label, std::string_view text,
                                                const ValueReader& reader) {
    const Checked<ValueSet> set = ValueSet::parse(label, text);
    if (!set.ok()) return set.refusal();
    return set.value().read(reader);
}

}  // namespace tarnek::planner
