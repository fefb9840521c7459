/*
 * Holds the verb-adding functions in a static constant array and hands out a span of it.
 */
#include <array>

#include "planner/verbs.h"

namespace tarnek::planner {

namespace {
constexpr std::array<AddVerb, 4> verbs{
    add_power_verb,
    add_n_verb,
    add_table_verb,
    add_curve_verb,
};
}  // namespace

std::span<const AddVerb> all_verbs() { return verbs; }

}  // namespace tarnek::planner
