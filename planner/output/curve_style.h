// How the curve picture tells its lines apart: a colour of the Okabe–Ito
// palette, which colour-blind readers can tell apart, and a marker shape, so
// that lines stay apart printed in grey. Line i takes colour i mod 8 and shape
// i mod 7: the first 56 lines differ in colour or shape or both.
#pragma once

#include <cairo.h>

#include <cstddef>

namespace tarnek::planner {

struct Colour {
    double red, green, blue;
};

enum class MarkerShape { circle, square, triangle, diamond, inverted_triangle, pentagon, star };

struct LineStyle {
    Colour colour;
    MarkerShape marker;
};

inline constexpr std::size_t palette_size = 8;
inline constexpr std::size_t marker_shape_count = 7;

LineStyle line_style(std::size_t line);

// The lengths the picture is drawn with, in points (1/72 in), so that it
// reads the same at any printed size.
namespace curve_points {
inline constexpr double title_font = 11.0;
inline constexpr double label_font = 10.0;
inline constexpr double tick_font = 8.5;
inline constexpr double legend_font = 8.5;
inline constexpr double design_line = 1.6;
inline constexpr double model_line = 1.0;
inline constexpr double band_outline = 0.5;
inline constexpr double marker = 2.6;  // half the width of a marker
inline constexpr double frame_line = 0.6;
}  // namespace curve_points

void set_colour(cairo_t* cr, Colour colour, double alpha = 1.0);

// A marker centred at (x, y), `half` points from its centre to its edge;
// hollow ones are filled white with an outline, so a line under them is
// hidden. The star is six spokes and has no hollow form.
void draw_marker(cairo_t* cr, MarkerShape shape, Colour colour, double x, double y, double half,
                 bool hollow);

// The cross that marks a point where the model is flagged.
void draw_flag_cross(cairo_t* cr, double x, double y, double half);

// The model's line: dashed. The target: dotted.
void set_model_dash(cairo_t* cr);
void set_target_dash(cairo_t* cr);

}  // namespace tarnek::planner
