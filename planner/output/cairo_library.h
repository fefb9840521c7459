// cairo for the curve picture. On Linux tarnek-plan does not link cairo: the
// curve opens libcairo.so.2 when it draws (cairo_on_demand.cpp defines the
// cairo functions the picture calls, each calling its namesake in the opened
// library), so the other verbs start without mapping cairo and the font and X
// libraries it pulls in, and run where cairo is not installed. On Windows
// cairo is linked in (cairo_linked.cpp).
#pragma once

#include <optional>
#include <string>

namespace tarnek::planner {

// Why the picture cannot be drawn here (cairo is not installed), or nothing
// when it can. Asked before any cairo function is called.
std::optional<std::string> cairo_missing();

}  // namespace tarnek::planner
