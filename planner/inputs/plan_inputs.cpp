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
        case InputKind::number:
            break;
    }
    return read_typed(label, text);
}

}  // namespace tarnek::planner
