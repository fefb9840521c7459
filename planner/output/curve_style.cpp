/*
 * Turns a line's index into a colour and marker shape, and draws markers, crosses and dash
 * patterns on a cairo context. The two drawing functions build a path from polygon, shape_path or
 * spokes, paint it and restore the context, so the caller's colour, dash and line width survive.
 * The current path is not part of what cairo saves, so a path the caller left pending would be
 * painted with the marker. set_colour and the dash functions leave their change in force for later
 * strokes.
 */
#include "planner/output/curve_style.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tarnek::planner {
namespace {

// Okabe and Ito's colours, the darker first so that few lines print well;
// the yellow, faint on white, last.
constexpr Colour rgb(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

constexpr auto palette = std::to_array<Colour>({
    rgb(0, 114, 178),    // blue
    rgb(213, 94, 0),     // vermilion
    rgb(0, 158, 115),    // bluish green
    rgb(204, 121, 167),  // reddish purple
    rgb(230, 159, 0),    // orange
    rgb(86, 180, 233),   // sky blue
    rgb(0, 0, 0),        // black
    rgb(240, 228, 66),   // yellow
});
static_assert(palette.size() == palette_size);

constexpr auto shapes = std::to_array<MarkerShape>({
    MarkerShape::circle,
    MarkerShape::square,
    MarkerShape::triangle,
    MarkerShape::diamond,
    MarkerShape::inverted_triangle,
    MarkerShape::pentagon,
    MarkerShape::star,
});
static_assert(shapes.size() == marker_shape_count);

// Sets the corners clockwise on a circle of `radius`, starting straight up when `turn` is 0, since
// y grows downwards. With 4 corners, k = 1 gives an angle of pi/2 and the point (x + radius, y).
void polygon(cairo_t* cr, double x, double y, double radius, int corners, double turn) {
    for (int k = 0; k < corners; ++k) {
        const double angle = turn + 2.0 * std::numbers::pi * k / corners;
        const double px = x + radius * std::sin(angle);
        const double py = y - radius * std::cos(angle);
        if (k == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// The outline of a shape with an area; the star is strokes alone.
void shape_path(cairo_t* cr, MarkerShape shape, double x, double y, double half) {
    switch (shape) {
        case MarkerShape::circle:
            // Without a new sub-path, cairo_arc would join any current point to the circle's start
            // by a line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, half, 0.0, 2.0 * std::numbers::pi);
            break;
        case MarkerShape::square:
            // The factors keep the shapes about equal in area: the square covers 3.24 half², the
            // circle 3.14 and the diamond 3.13.
            cairo_rectangle(cr, x - half * 0.9, y - half * 0.9, half * 1.8, half * 1.8);
            break;
        case MarkerShape::triangle:
            // The shift centres the triangle by height: its tip is 1.05 half above y and its base
            // .825 half below.
            polygon(cr, x, y + half * 0.2, half * 1.25, 3, 0.0);
            break;
        case MarkerShape::inverted_triangle:
            polygon(cr, x, y - half * 0.2, half * 1.25, 3, std::numbers::pi);
            break;
        case MarkerShape::diamond:
            polygon(cr, x, y, half * 1.25, 4, 0.0);
            break;
        case MarkerShape::pentagon:
            polygon(cr, x, y + half * 0.1, half * 1.15, 5, 0.0);
            break;
        case MarkerShape::star:
            break;
    }
}

// Each spoke is a whole diameter, so the angles cover only half a turn and a count of 3 shows six
// arms.
void spokes(cairo_t* cr, double x, double y, double half, int count, double turn) {
    for (int k = 0; k < count; ++k) {
        const double angle = turn + std::numbers::pi * k / count;
        cairo_move_to(cr, x - half * std::sin(angle), y - half * std::cos(angle));
        cairo_line_to(cr, x + half * std::sin(angle), y + half * std::cos(angle));
    }
}

}  // namespace

LineStyle line_style(std::size_t line) {
    return {palette[line % palette.size()], shapes[line % shapes.size()]};
}

void set_colour(cairo_t* cr, Colour colour, double alpha) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

void draw_marker(cairo_t* cr, MarkerShape shape, Colour colour, double x, double y, double half,
                 bool hollow) {
    cairo_save(cr);
    set_colour(cr, colour);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_set_line_width(cr, half * 0.5);
    if (shape == MarkerShape::star) {
        spokes(cr, x, y, half * 1.3, 3, 0.0);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    shape_path(cr, shape, x, y, half);
    if (hollow) {
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        // Keeps the path for the outline; a plain fill would clear it and leave the stroke nothing
        // to draw.
        cairo_fill_preserve(cr);
        set_colour(cr, colour);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Sets no colour, so the cross takes the caller's current one.
void draw_flag_cross(cairo_t* cr, double x, double y, double half) {
    cairo_save(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_set_line_width(cr, half * 0.45);
    spokes(cr, x, y, half * 1.4, 2, std::numbers::pi / 4.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void set_model_dash(cairo_t* cr) {
    const double dashes[] = {4.0, 2.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
}

void set_target_dash(cairo_t* cr) {
    const double dashes[] = {1.0, 2.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
}

}  // namespace tarnek::planner
