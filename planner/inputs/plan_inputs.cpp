/*
 * Finds a row of plan_inputs by column name and reads an input's text under that row's kind. The
 * kind picks the reader, which both converts the text and checks its range. Pointers handed out
 * lead into the constant table, so nobody frees them.
 */
#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {

const PlanInput* find_input(std::string_view column) {
    for (const PlanInput& info : plan_inputs)
        if (info.column == column) return &info;
    return nullptr;
}

Checked<TypedValue> read_input(const PlanInput& info, std::string_view label,
                               std::string_view text) {
    switch (info.kind) {
        case InputKind::correlation:
            return read_correlation(label, text);
        case InputKind::level:
            return read_level(label, text);
        case InputKind::sides:
            return read_sides(label, text);
        case InputKind::positive:
            return read_positive(label, text);
        case InputKind::reliability:
            return read_reliability(label, text);
        case InputKind::test:
            // The value is the word's index: "welch" becomes 1. Case counts.
            for (std::size_t i = 0; i < test_names.size(); ++i)
                if (text == test_names[i])
                    return TypedValue{std::string(text), static_cast<float>(i)};
            return Refusal{std::string(label) + " " + quote_text(text) +
                           ": the tests are pooled and welch"};
        // No range of its own: the entry check in read_typed is the whole test.
        case InputKind::number:
            break;
    }
    return read_typed(label, text);
}

}  // namespace tarnek::planner
