/*
 * Reads inputs that must be single values from their option texts or defaults, one at a time or
 * all together into a plan point.
 */
#include "planner/inputs/input_texts.h"

#include <algorithm>

namespace tarnek::planner {

Checked<TypedValue> single_input(const InputTexts& texts, std::size_t input) {
    const PlanInput& info = plan_inputs[input];
    if (texts.has(input)) {
        const std::string& text = *texts.texts[input];
        return as_single(info.option, text, read_input(info, info.option, text));
    }
    // An empty default marks an input that has to be given.
    if (info.default_text.empty())
        return Refusal{std::string(info.option) + " is needed (or a column " +
                       std::string(info.column) + " in the --from file)"};
    return read_input(info, info.option, info.default_text);
}

Checked<PlanPoint> single_inputs(const InputTexts& texts, std::span<const std::size_t> skip) {
    PlanPoint inputs;
    for (std::size_t i = 0; i < plan_inputs.size(); ++i) {
        // A skipped input is not read at all, so it may be missing without a refusal, and its
        // field keeps PlanPoint's initial value until the caller sets it.
        if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
        const Checked<TypedValue> value = single_input(texts, i);
        if (!value.ok()) return value.refusal();
        inputs.*plan_inputs[i].field = value.value().value;
    }
    return inputs;
}

}  // namespace tarnek::planner
