#include "planner/inputs/value_set.h"

#include <algorithm>
#include <string>

#include "planner/inputs/exact_decimal.h"

namespace tarnek::planner {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

Refusal range_refusal(std::string_view label, std::string_view range, std::string_view why) {
    return Refusal{std::string(label) + " " + quote_text(range) + ": " + std::string(why)};
}

Checked<bool> append_range(std::string_view label, std::string_view range,
                           const ValueReader& reader, std::optional<std::string_view> default_step,
                           std::vector<TypedValue>& values) {
    std::vector<std::string_view> parts = split(range, ':');
    if (parts.size() == 2 && default_step) parts.push_back(*default_step);
    if (parts.size() != 3)
        return range_refusal(
            label, range,
            default_step ? "a range is from:to or from:to:step" : "a range is from:to:step");
    std::optional<ExactDecimal> ends[3];
    for (int i = 0; i < 3; ++i) {
        ends[i] = parse_exact_decimal(parts[static_cast<std::size_t>(i)]);
        if (!ends[i] || parts[static_cast<std::size_t>(i)].empty())
            return range_refusal(label, range,
                                 "the ends and the step of a range are decimal numbers");
    }
    const int exponent = std::min({ends[0]->exponent, ends[1]->exponent, ends[2]->exponent});
    const auto from = coefficient_at(*ends[0], exponent);
    const auto to = coefficient_at(*ends[1], exponent);
    const auto step = coefficient_at(*ends[2], exponent);
    if (!from || !to || !step) return range_refusal(label, range, "needs more than 18 digits");
    if (*step == 0) return range_refusal(label, range, "the step of a range is not 0");

    std::int64_t span = 0;
    if (__builtin_sub_overflow(*to, *from, &span))
        return range_refusal(label, range, "needs more than 18 digits");
    if ((span < 0) != (*step < 0) && span != 0)
        return range_refusal(label, range, "the step leads away from the end; no values");
    const auto count = static_cast<std::uint64_t>(span / *step) + 1;
    if (count > max_values_per_option - values.size())
        return range_refusal(label, range, "more than 10000000 values");
    for (std::uint64_t k = 0; k < count; ++k) {
        const ExactDecimal value{*from + static_cast<std::int64_t>(k) * *step, exponent};
        Checked<TypedValue> typed = reader(label, decimal_text(value));
        if (!typed.ok()) return typed.refusal();
        values.push_back(std::move(typed.value()));
    }
    return true;
}

}  // namespace

Checked<std::vector<TypedValue>> read_value_set(std::string_view label, std::string_view text,
                                                const ValueReader& reader,
                                                std::optional<std::string_view> default_step) {
    std::vector<TypedValue> values;
    for (const std::string_view item : split(text, ',')) {
        if (item.find(':') != std::string_view::npos) {
            const Checked<bool> added = append_range(label, item, reader, default_step, values);
            if (!added.ok()) return added.refusal();
            continue;
        }
        if (values.size() >= max_values_per_option)
            return Refusal{std::string(label) + ": more than 10000000 values"};
        Checked<TypedValue> typed = reader(label, item);
        if (!typed.ok()) return typed.refusal();
        values.push_back(std::move(typed.value()));
    }
    return values;
}

}  // namespace tarnek::planner
