/*
 * Turns NAME=VALUES texts into the axes of a curve, puts one axis value into a point's setting,
 * and words the labels and titles of the picture. read_axis takes the name from axis_name, then
 * reads each value by the rules of that input, of the total or of the share. The later functions
 * rely on this check: apply_axis_value, axis_title and fixed_inputs_title look names up again and
 * do not test for unknown ones. An axis therefore has to come from read_axis, or carry one of the
 * names axis_name lets through.
 */
#include "planner/cli/curve_axes.h"

#include <array>
#include <numeric>
#include <utility>

#include "planner/inputs/plan_settings.h"
#include "planner/inputs/value_set.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {
namespace {

// The picture's symbol of each name; a name not listed is shown as it is.
// clang-format off
constexpr auto symbols = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"r1", "r\u2081"}, {"r2", "r\u2082"}, {"rxz", "r_{XZ}"},
    {"sd_sample", "s_{X}"}, {"sd_population", "\u03c3_{X}"},
    {"alpha", "\u03b1"}, {"sdy1", "\u03c3_{Y1}"}, {"sdy2", "\u03c3_{Y2}"},
    {"rel_x", "\u03c1_{XX}"}, {"rel_y", "\u03c1_{YY}"},
    {"share1", "n\u2081 / N"}, {"n", "N"},
});
// clang-format on

std::string symbol(std::string_view name) {
    for (const auto& [column, shown] : symbols)
        if (column == name) return std::string(shown);
    return std::string(name);
}

// Recognises the group sizes by the PowerInputs member they fill rather than by name. Null, for a
// name that is no input, gives false.
bool is_group_size(const PlanInput* info) {
    return info && (info->field == &PowerInputs::n_group1 || info->field == &PowerInputs::n_group2);
}

// A test is held as a number, so its own text is shown instead; share1 and n, where they are no
// inputs, take the number path.
std::string value_text(std::string_view name, const TypedValue& value) {
    const PlanInput* info = find_input(name);
    if (info && info->kind == InputKind::test) return value.text;
    return number_text(value.value);
}

// "1 : 1" for a share of .5, "3 : 7" for .3.
std::string ratio_text(ExactDecimal share) {
    // The share is brought to a fraction part / whole in integers, so no rounding enters the
    // ratio. For .35 (coefficient 35, exponent -2) whole becomes 100, the divisor is 5, and the
    // text is "7 : 13".
    std::int64_t whole = 1;
    for (int e = share.exponent; e < 0; ++e) whole *= 10;
    std::int64_t part = share.coefficient;
    for (int e = share.exponent; e > 0; --e) part *= 10;
    const std::int64_t divisor = std::gcd(part, whole);
    return std::to_string(part / divisor) + " : " + std::to_string((whole - part) / divisor);
}

}  // namespace

Checked<std::string> axis_name(std::string_view option, std::string_view text) {
    // Only the first '=' separates; whatever follows it is left for the value parser.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return Refusal{std::string(option) + " " + quote_text(text) + ": the form is NAME=values"};
    std::string name(text.substr(0, equals));
    for (char& c : name)
        if (c == '-') c = '_';
    const PlanInput* info = find_input(name);
    // n1 and n2 are inputs but still refused, because a curve derives both from the total and the
    // share.
    if ((info == nullptr || is_group_size(info)) && name != share_axis && name != total_axis)
        return Refusal{std::string(option) + " " + quote_text(text) +
                       ": the names are the inputs but n1 and n2 (r1, r2, rxz, sd_sample, "
                       "sd_population, alpha, sided, sdy1, sdy2, rel_x, rel_y, test), share1 "
                       "and n"};
    return name;
}

Checked<CurveAxis> read_axis(std::string_view option, std::string_view text, std::size_t most) {
    const Checked<std::string> name = axis_name(option, text);
    if (!name.ok()) return name.refusal();
    const std::string label = std::string(option) + " " + name.value();
    const PlanInput* info = find_input(name.value());
    // axis_name has already refused a text without '=', so find cannot return npos here and the
    // rest of the text is the values.
    const Checked<ValueSet> set = ValueSet::parse(label, text.substr(text.find('=') + 1), most);
    if (!set.ok()) return set.refusal();
    Checked<std::vector<TypedValue>> values =
        set.value().read([&](std::string_view l, std::string_view value) {
            if (info) return read_input(*info, l, value);
            if (name.value() == total_axis) return read_total(l, value);
            // read_share only decides whether the value is allowed; the value kept is the typed
            // one, whose text apply_axis_value later parses into an exact decimal.
            const Checked<ExactDecimal> share = read_share(l, value);
            if (!share.ok()) return Checked<TypedValue>(share.refusal());
            return read_typed(l, value);
        });
    if (!values.ok()) return values.refusal();
    return CurveAxis{name.value(), std::move(values.value())};
}

// The share is parsed from the text, not taken from the float, so that it stays exact. The
// dereference relies on read_axis having passed the same text through read_share.
void apply_axis_value(const CurveAxis& axis, const TypedValue& value, CurveSetting& setting) {
    if (const PlanInput* info = find_input(axis.name))
        setting.inputs.*info->field = value.value;
    else if (axis.name == total_axis)
        setting.total = static_cast<std::int64_t>(value.value);
    else
        setting.share = *parse_exact_decimal(value.text);
}

std::string axis_value_label(const CurveAxis& axis, const TypedValue& value) {
    if (axis.name == "sided") return value.value == 1.0f ? "one-sided" : "two-sided";
    return symbol(axis.name) + " = " + value_text(axis.name, value);
}

std::string axis_title(std::string_view name) {
    if (name == total_axis) return "Total sample size N";
    if (name == share_axis) return "Share of group 1, n\u2081 / N";
    // The name has to be an input by now: the total and the share have returned above, and the
    // lookup is not tested for null.
    const PlanInput* info = find_input(name);
    std::string title(info->help);
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title + ", " + symbol(name);
}

std::string fixed_inputs_title(const CurveSetting& setting, std::string_view x_name,
                               std::string_view varied_name, bool fixed_total) {
    const auto changes = [&](std::string_view name) {
        return name == x_name || name == varied_name;
    };
    std::string title;
    const auto add = [&title](const std::string& piece) {
        if (!title.empty()) title += ", ";
        title += piece;
    };
    // The helper below is for input names only; a test's field is the index of its name in
    // test_names.
    const PlanPoint& p = setting.inputs;
    const auto value = [&p](std::string_view name) {
        const PlanInput* info = find_input(name);
        if (info->kind == InputKind::test)
            return std::string(test_names[static_cast<std::size_t>(p.*info->field)]);
        return number_text(p.*info->field);
    };
    for (const std::string_view name : {"r1", "r2", "rxz"})
        if (!changes(name)) add(symbol(name) + " = " + value(name));
    // The two standard deviations are joined into the ratio u only while both stay fixed: 2 and 4
    // give "u = 2 / 4", and a population value of 1 is left out. If an axis changes one of them,
    // the other is shown under its own symbol.
    if (!changes("sd_sample") && !changes("sd_population")) {
        add(p.sd_x_population == 1.0f
                ? "u = " + value("sd_sample")
                : "u = " + value("sd_sample") + " / " + value("sd_population"));
    } else {
        for (const std::string_view name : {"sd_sample", "sd_population"})
            if (!changes(name)) add(symbol(name) + " = " + value(name));
    }
    if (fixed_total && !changes(total_axis)) add("N = " + std::to_string(setting.total));
    if (!changes(share_axis)) add("n\u2081 : n\u2082 = " + ratio_text(setting.share));
    if (!changes("alpha")) add(symbol("alpha") + " = " + value("alpha"));
    // A two-sided design is not mentioned, so a title without this word means two-sided.
    if (!changes("sided") && p.sided == 1.0f) add("one-sided");
    // The design's further inputs only where they are not their defaults.
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        const PlanInput& info = plan_inputs[i];
        const std::string_view name = info.column;
        // Skips the inputs at the front of plan_inputs that belong to the model, and the two
        // already dealt with above.
        if (i < model_input_count || name == "alpha" || name == "sided" || changes(name)) continue;
        const std::string shown = value(name);
        // The comparison is between texts, so a default_text has to be spelled the way value()
        // writes it, or the default would appear in the title.
        if (shown == info.default_text) continue;
        add(info.kind == InputKind::test ? shown + " test" : symbol(name) + " = " + shown);
    }
    return title;
}

}  // namespace tarnek::planner
