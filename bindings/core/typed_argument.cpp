/*
 * Reads arguments that come from R or Python by the planner's own rules: each number is written as
 * plain text and given to the reader that a typed option would meet, so ranges and messages agree.
 * Numbers go through read_argument, words through read_word_argument and bounds through
 * read_bound_argument. All three stop at the first bad element and name it by its index. What they
 * return is turned back into the planner's types later, by typed_single and typed_share.
 */
#include "bindings/core/typed_argument.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "planner/inputs/plan_inputs.h"
#include "planner/inputs/plan_settings.h"
#include "planner/inputs/typed_value.h"

namespace tarnek::bindings {
namespace {

using planner::Checked;
using planner::Refusal;

// A missing value has no text a person could type.
Checked<std::string> text_of(const std::string& label, double value) {
    if (std::isnan(value)) return Refusal{label + " is missing (NA or NaN)"};
    return typed_text(value);
}

// Here name finds the input, while label only goes into the messages; the two differ once an
// element's index is added.
Checked<double> read_one(ArgumentKind kind, std::string_view name, const std::string& label,
                         double value) {
    const Checked<std::string> text = text_of(label, value);
    if (!text.ok()) return text.refusal();
    switch (kind) {
        case ArgumentKind::input: {
            const planner::PlanInput* input = planner::find_input(name);
            if (input == nullptr) return Refusal{"no input is named " + std::string(name)};
            const Checked<planner::TypedValue> typed =
                planner::read_input(*input, label, text.value());
            if (!typed.ok()) return typed.refusal();
            return static_cast<double>(typed.value().value);
        }
        case ArgumentKind::target: {
            const Checked<float> target = planner::read_target(label, text.value());
            if (!target.ok()) return target.refusal();
            // The reader's single is widened, not the caller's double returned: 0.8 comes back as
            // 0.800000011920929.
            return static_cast<double>(target.value());
        }
        case ArgumentKind::share: {
            const Checked<planner::ExactDecimal> share = planner::read_share(label, text.value());
            if (!share.ok()) return share.refusal();
            // The reading is only a check. The double is returned as it came, so that typed_share
            // can later read the same digits exactly.
            return value;
        }
        case ArgumentKind::max_n: {
            const Checked<std::int64_t> max_n = planner::read_max_n(label, text.value());
            if (!max_n.ok()) return max_n.refusal();
            return static_cast<double>(max_n.value());
        }
    }
    // Reached only by a kind that none of the cases names.
    return Refusal{label + ": unknown kind of argument"};
}

}  // namespace

// Fixed format without a precision gives the fewest digits that read back as the same double,
// never with an exponent: 0.1 is "0.1" and 10000.0 is "10000".
std::string typed_text(double value) {
    // Room for the longest plain form, 5e-324's "0." and 323 further digits.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// With dimensions 2 and 3, element 4 has last index 4 % 3 = 1 and rest 4 / 3 = 1, so the first
// index is 1 as well: "[1, 1]" when counting from 0, "[2, 2]" when counting from 1. A single
// value, or a shape without dimensions, gets the bare name.
std::string element_label(std::string_view name, const ArgumentShape& shape, std::size_t element) {
    std::size_t count = 1;
    for (const std::size_t dimension : shape.dimensions) count *= dimension;
    std::string label(name);
    if (count == 1) return label;
    // The index of each dimension, the last varying fastest.
    std::vector<std::size_t> index(shape.dimensions.size());
    std::size_t rest = element;
    // The test comes before the decrement, so the body sees the last dimension first and 0 last,
    // though the index is unsigned.
    for (std::size_t d = shape.dimensions.size(); d-- > 0;) {
        index[d] = rest % shape.dimensions[d];
        rest /= shape.dimensions[d];
    }
    label += '[';
    for (std::size_t d = 0; d < index.size(); ++d) {
        if (d > 0) label += ", ";
        label += std::to_string(index[d] + shape.first_index);
    }
    return label + ']';
}

// An unknown name gives false and no refusal, so it can be asked about output columns that are not
// inputs.
bool is_word_input(std::string_view name) {
    const planner::PlanInput* input = planner::find_input(name);
    return input != nullptr && input->kind == planner::InputKind::test;
}

std::vector<InputDefault> input_defaults() {
    std::vector<InputDefault> defaults;
    for (const planner::PlanInput& input : planner::plan_inputs) {
        // NaN stands for no numeric default; it stays for a word input and for an empty text.
        InputDefault entry{input.column, is_word_input(input.column),
                           std::numeric_limits<double>::quiet_NaN(), input.default_text};
        const std::string_view text = input.default_text;
        if (!entry.word && !text.empty())
            std::from_chars(text.data(), text.data() + text.size(), entry.default_value);
        defaults.push_back(entry);
    }
    return defaults;
}

// Each word becomes the number the planner's reader gives it, so words travel in the same columns
// of doubles as the other inputs.
Checked<std::vector<double>> read_word_argument(std::string_view name,
                                                std::span<const std::string> values,
                                                const ArgumentShape& shape) {
    const planner::PlanInput* input = planner::find_input(name);
    if (input == nullptr) return Refusal{"no input is named " + std::string(name)};
    std::vector<double> read;
    read.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Checked<planner::TypedValue> word =
            planner::read_input(*input, element_label(name, shape, i), values[i]);
        if (!word.ok()) return word.refusal();
        read.push_back(static_cast<double>(word.value().value));
    }
    return read;
}

Checked<std::vector<double>> read_argument(std::string_view name, ArgumentKind kind,
                                           std::span<const double> values,
                                           const ArgumentShape& shape) {
    std::vector<double> read;
    read.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The label is made only for a refusal: most arguments are long and good.
        const Checked<double> one = read_one(kind, name, std::string(name), values[i]);
        // The second call differs only in its label, so it fails in the same way and its refusal
        // can be taken without a test.
        if (!one.ok())
            return read_one(kind, name, element_label(name, shape, i), values[i]).refusal();
        read.push_back(one.value());
    }
    return read;
}

// Undoes the widening of read_argument, exactly for the values it returned from a single.
float typed_single(double value) { return static_cast<float>(value); }

Checked<planner::ExactDecimal> typed_share(double value) {
    return planner::read_share("share1", typed_text(value));
}

// The bounds are only checked here; the words are returned as given, and sample_size_rows reads
// them again.
Checked<std::vector<std::string>> read_bound_argument(std::string_view name,
                                                      std::span<const std::string> values,
                                                      const ArgumentShape& shape) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Checked<planner::TargetBound> bound =
            planner::read_bound(element_label(name, shape, i), values[i]);
        if (!bound.ok()) return bound.refusal();
    }
    return std::vector<std::string>(values.begin(), values.end());
}

}  // namespace tarnek::bindings
