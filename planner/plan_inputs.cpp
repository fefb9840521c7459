/*
 * Finds an input's spec by exact column name, null when there is none, and picks the reader for
 * its text: one for correlations, another for the remaining kinds.
 */
#include "planner/plan_inputs.h"

namespace tarnek::planner {

const InputSpec* find_input(std::string_view column) {
    for (const InputSpec& spec : input_specs)
        if (spec.column == column) return &spec;
    return nullptr;
}

Checked<TypedValue> read_input(const InputSpec& spec, std::string_view label,
                               std::string_view text) {
    if (spec.kind == InputKind::correlation) return read_correlation(label, text);
    return read_typed(label, text);
}

}  // namespace tarnek::planner
