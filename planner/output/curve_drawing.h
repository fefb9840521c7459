// Draws the curve picture on a cairo context whose unit is the point.
#pragma once

#include <cairo.h>

#include "planner/output/curve_layout.h"
#include "planner/output/curve_picture.h"

namespace tarnek::planner {

void draw_curve_picture(cairo_t* cr, const CurvePicture& picture, const CurveLayout& layout);

}  // namespace tarnek::planner
