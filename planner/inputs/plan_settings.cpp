/*
 * Turns the text of each planner setting into a checked value, or into a refusal that quotes the
 * text. The numeric readers go through read_one first, so a text the prompt would not take is
 * refused before any range is tested. read_share then parses the text a second time as an exact
 * decimal, since the float may already be rounded; read_bound compares words and skips the numeric
 * step.
 */
#include "planner/inputs/plan_settings.h"

#include <cmath>
#include <string>
#include <utility>

#include "planner/inputs/typed_value.h"

namespace tarnek::planner {
namespace {

Refusal refusal(std::string_view label, std::string_view text, std::string_view why) {
    return Refusal{std::string(label) + " " + quote_text(text) + ": " + std::string(why)};
}

// An option of a verb that takes one value, given a list or a range, is told
// where lists are taken; a file's cell is not.
Checked<TypedValue> read_one(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_typed(label, text);
    // Only the wording of a refusal can change: an accepted value passes as_single untouched.
    return label.starts_with("--") ? as_single(label, text, std::move(typed)) : typed;
}

}  // namespace

Checked<ExactDecimal> read_share(std::string_view label, std::string_view text) {
    const Checked<TypedValue> typed = read_one(label, text);
    if (!typed.ok()) return typed.refusal();
    // .25 is coefficient 25 at exponent -2, where 1 is 100, so 25 < 100 passes. Past 18 places the
    // comparison is skipped, as 1 would need at least 10^19, more than an int64 holds.
    const std::optional<ExactDecimal> share = parse_exact_decimal(text);
    // Below 1: the coefficient has fewer digits than the point moves left.
    const bool in_range =
        share && share->coefficient > 0 && share->exponent < 0 &&
        (-share->exponent > 18 || share->coefficient < *coefficient_at({1, 0}, share->exponent));
    if (!in_range) return refusal(label, text, "a share is a decimal number above 0 and below 1");
    return *share;
}

Checked<float> read_target(std::string_view label, std::string_view text) {
    const Checked<TypedValue> typed = read_one(label, text);
    if (!typed.ok()) return typed.refusal();
    const float target = typed.value().value;
    // Negated so that a NaN, for which both comparisons are false, is refused.
    if (!(target > 0.0f && target <= 1.0f))
        return refusal(label, text, "a target power is above 0 and at most 1");
    return target;
}

Checked<TargetBound> read_bound(std::string_view label, std::string_view text) {
    if (text == "design") return TargetBound::design;
    if (text == "estimate") return TargetBound::estimate;
    if (text == "lower") return TargetBound::lower;
    return refusal(label, text, "the target is judged by design, estimate or lower");
}

std::string_view bound_name(TargetBound by) {
    switch (by) {
        case TargetBound::design:
            return "design";
        case TargetBound::estimate:
            return "estimate";
        case TargetBound::lower:
            break;
    }
    return "lower";
}

Checked<std::int64_t> read_max_n(std::string_view label, std::string_view text) {
    const Checked<TypedValue> typed = read_one(label, text);
    if (!typed.ok()) return typed.refusal();
    const float value = typed.value().value;
    // The floor test refuses 100.5, which the cast below would otherwise cut to 100.
    if (!(value >= 4.0f && value <= static_cast<float>(largest_max_n)) ||
        std::floor(value) != value)
        return refusal(label, text, "the largest N is a whole number from 4 to 16777216");
    return static_cast<std::int64_t>(value);
}

// Hands back the typed text with the number, where read_max_n keeps only the whole number.
Checked<TypedValue> read_total(std::string_view label, std::string_view text) {
    Checked<TypedValue> typed = read_one(label, text);
    if (!typed.ok()) return typed;
    const float n = typed.value().value;
    if (!(n >= 4.0f && n <= static_cast<float>(largest_max_n)) || std::floor(n) != n)
        return refusal(label, text, "N is a whole number from 4 to 16777216");
    return typed;
}

}  // namespace tarnek::planner
