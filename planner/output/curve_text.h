// The text of the curve picture: UTF-8 through cairo's own text, with
// subscripts written "_{...}" ("r_{XZ}"), so that labels read as in a paper
// (subscript_text.h).
#pragma once

#include <cairo.h>

#include <string_view>

namespace tarnek::planner {

// Selects the picture's font, its metrics unhinted so that a text measures
// the same on every surface and at every resolution.
void select_curve_font(cairo_t* cr);

// The width of the text at `size` points, subscripts included.
double text_width(cairo_t* cr, std::string_view text, double size);

// The height of a capital at `size` points, the font's own.
double cap_height(cairo_t* cr, double size);

// Draws the text with its left edge at x - align_x x width, its capitals'
// top at y - (1 - align_y) x their height: align_y 0 hangs it from y, .5
// centres it on y, 1 sets it on y.
void show_text(cairo_t* cr, std::string_view text, double size, double x, double y, double align_x,
               double align_y);

}  // namespace tarnek::planner
