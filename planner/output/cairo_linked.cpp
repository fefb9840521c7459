#include "planner/output/cairo_library.h"

namespace tarnek::planner {

// Linked in: always there.
std::optional<std::string> cairo_missing() { return std::nullopt; }

}  // namespace tarnek::planner
