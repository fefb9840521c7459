/*
 * Keeps the add functions in a static array, so the span from all_verbs stays valid throughout the
 * program.
 */
#include <array>

#include "planner/cli/verbs.h"

namespace tarnek::planner {

namespace {
constexpr auto verbs = std::to_array<AddVerb>({
    add_power_verb,
    add_n_verb,
    add_table_verb,
    add_curve_verb,
    add_simulate_verb,
});
}  // namespace

std::span<const AddVerb> all_verbs() { return verbs; }

}  // namespace tarnek::planner
