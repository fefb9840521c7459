/*
 * Paints a finished layout onto a cairo context and measures nothing itself: positions, ticks and
 * legend places come from CurveLayout, values from CurvePicture. draw_curve_picture works in
 * layers, with one pass over the lines for each layer, so that a later layer lies over the earlier
 * ones of every line and not just of its own. Within a layer, runs splits a line at points without
 * finite values and polyline turns each run into a path. The helpers share the context's colour,
 * line width, dash and current path, so each sets what it needs, and those that set a dash clear
 * it again. The layout must have been made from the same picture.
 */
#include "planner/output/curve_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "planner/output/curve_style.h"
#include "planner/output/curve_text.h"

namespace tarnek::planner {
namespace {

namespace pt = curve_points;

// Shared by draw_band and the legend's sample so that the two match. Where two bands overlap the
// tint builds up: 1 - 0.87 * 0.87 is about 0.24.
constexpr double band_alpha = 0.13;
constexpr Colour ink{0.0, 0.0, 0.0};
constexpr Colour kind_ink{0.25, 0.25, 0.25};  // the samples of the legend's kinds
constexpr int design_markers = 6;             // along each design line
constexpr double flag_spacing = 9.0;          // at least this far apart on a line

// All three values must be finite, so the band and the model's line break at the same points.
// draw_flags asks only for a finite power, so a flagged point with an infinite bound still gets
// its cross though band and line leave it out.
bool model_finite(const CurvePoint& p) {
    return std::isfinite(p.estimate.power) && std::isfinite(p.estimate.lower) &&
           std::isfinite(p.estimate.upper);
}
// Tested apart from the estimate: a point where the model gave nothing finite does not break the
// design's line.
bool design_finite(const CurvePoint& p) { return std::isfinite(p.design_power); }

// Runs of consecutive points that hold; a point that does not breaks a line.
template <class Holds, class Visit>
void runs(const std::vector<CurvePoint>& points, const Holds& holds, const Visit& visit) {
    // Gives visit half-open index ranges, never empty: with points that hold, hold, fail, hold it
    // is called with (0, 2) and (3, 4). No points, or none that hold, means no call. A run of one
    // point gives polyline a lone move_to, which strokes to nothing.
    std::size_t start = 0;
    while (start < points.size()) {
        while (start < points.size() && !holds(points[start])) ++start;
        std::size_t end = start;
        while (end < points.size() && holds(points[end])) ++end;
        if (end > start) visit(start, end);
        start = end;
    }
}

// Adds to the current path and leaves painting to the caller, so that draw_band can go on from it
// to build a closed shape. Needs start < end, as runs guarantees, since the first point is read
// unconditionally.
template <class Value>
void polyline(cairo_t* cr, const CurveLayout& layout, const std::vector<CurvePoint>& points,
              std::size_t start, std::size_t end, const Value& value) {
    cairo_move_to(cr, layout.x(points[start].x), layout.y(value(points[start])));
    for (std::size_t i = start + 1; i < end; ++i)
        cairo_line_to(cr, layout.x(points[i].x), layout.y(value(points[i])));
}

// The band from the lower to the upper bound (an inverted interval is drawn
// between the two all the same, and flagged), filled light and outlined, so
// that where bands overlap each one's edges still show.
void draw_band(cairo_t* cr, const CurveLayout& layout, const CurveLine& line, Colour colour) {
    const auto low = [](const CurvePoint& p) {
        return std::min(p.estimate.lower, p.estimate.upper);
    };
    const auto high = [](const CurvePoint& p) {
        return std::max(p.estimate.lower, p.estimate.upper);
    };
    runs(line.points, model_finite, [&](std::size_t start, std::size_t end) {
        polyline(cr, layout, line.points, start, end, high);
        // Back along the lower edge from the last point to the first, so that the outline does not
        // cross itself. The test decrements after comparing, so i runs from end - 1 down to start
        // and the unsigned index stops properly even when start is 0.
        for (std::size_t i = end; i-- > start;)
            cairo_line_to(cr, layout.x(line.points[i].x), layout.y(low(line.points[i])));
        cairo_close_path(cr);
        set_colour(cr, colour, band_alpha);
        cairo_fill(cr);
        set_colour(cr, colour, 0.7);
        cairo_set_line_width(cr, pt::band_outline);
        // cairo_fill has used up the path, so the edges are built again. They are stroked one by
        // one to leave the band's two ends without an upright line.
        polyline(cr, layout, line.points, start, end, high);
        cairo_stroke(cr);
        polyline(cr, layout, line.points, start, end, low);
        cairo_stroke(cr);
    });
}

void draw_model(cairo_t* cr, const CurveLayout& layout, const CurveLine& line, Colour colour) {
    set_colour(cr, colour);
    cairo_set_line_width(cr, pt::model_line);
    set_model_dash(cr);
    runs(line.points, model_finite, [&](std::size_t start, std::size_t end) {
        polyline(cr, layout, line.points, start, end,
                 [](const CurvePoint& p) { return p.estimate.power; });
        cairo_stroke(cr);
    });
    // Back to solid: the dash is context state and would otherwise carry over into the design
    // lines, which set none of their own.
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// The design's power at x, between the two points beside it; NaN off the line.
double design_at(const CurveLine& line, double x) {
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        const CurvePoint& a = line.points[i - 1];
        const CurvePoint& b = line.points[i];
        if (x < a.x || x > b.x) continue;
        if (!design_finite(a) || !design_finite(b)) return std::nan("");
        const double t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 0.0;
        return a.design_power + t * (b.design_power - a.design_power);
    }
    return std::nan("");
}

// The main line, with its marker at a few places staggered between lines so
// that markers of lines that meet do not cover each other; a line with
// simulated points has its marker there instead.
void draw_design(cairo_t* cr, const CurveLayout& layout, const CurveLine& line, LineStyle style,
                 std::size_t index, std::size_t count) {
    set_colour(cr, style.colour);
    cairo_set_line_width(cr, pt::design_line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    runs(line.points, design_finite, [&](std::size_t start, std::size_t end) {
        polyline(cr, layout, line.points, start, end,
                 [](const CurvePoint& p) { return p.design_power; });
        cairo_stroke(cr);
    });
    if (std::any_of(line.points.begin(), line.points.end(),
                    [](const CurvePoint& p) { return p.simulated.has_value(); }))
        return;
    // Strictly between 0 and 1, and different for each line. With two lines the offsets are 1/3
    // and 2/3, so the first line's markers lie at shares (k + 1/3) / 6 of the x range, from about
    // 0.06 to 0.89, and the second's midway between them.
    const double offset = (static_cast<double>(index) + 1.0) / (static_cast<double>(count) + 1.0);
    for (int k = 0; k < design_markers; ++k) {
        const double share = (k + offset) / design_markers;
        // The range is the whole picture's and not this line's, which keeps the stagger even
        // between lines. A line that covers only part of it gets fewer markers, as design_at gives
        // NaN elsewhere.
        const double x = layout.x_min + share * (layout.x_max - layout.x_min);
        const double power = design_at(line, x);
        if (std::isfinite(power))
            draw_marker(cr, style.marker, style.colour, layout.x(x), layout.y(power), pt::marker,
                        false);
    }
}

void draw_flags(cairo_t* cr, const CurveLayout& layout, const CurveLine& line, Colour colour) {
    set_colour(cr, colour);
    // Far enough left that the first flagged point always gets its cross.
    double last = -1e9;
    for (const CurvePoint& point : line.points) {
        if (!point.flags.any() || !std::isfinite(point.estimate.power)) continue;
        const double x = layout.x(point.x);
        // Distance is measured from the last cross drawn, not from the last flagged point: flagged
        // points at 0, 5 and 10 get crosses at 0 and 10. This too needs ascending x, since a step
        // back to the left counts as too close.
        if (x - last < flag_spacing) continue;
        draw_flag_cross(cr, x, layout.y(point.estimate.power), pt::marker);
        last = x;
    }
}

// Simulated points: the line's marker hollow, with a bar over the interval.
void draw_simulated(cairo_t* cr, const CurveLayout& layout, const CurveLine& line,
                    LineStyle style) {
    set_colour(cr, style.colour);
    for (const CurvePoint& point : line.points) {
        if (!point.simulated) continue;
        const double x = layout.x(point.x);
        cairo_set_line_width(cr, 0.9);
        cairo_move_to(cr, x, layout.y(point.simulated->lower));
        cairo_line_to(cr, x, layout.y(point.simulated->upper));
        // The two end caps join the upright in one path, stroked once below. The marker comes
        // after the stroke so that it lies over the bar.
        for (const float end : {point.simulated->lower, point.simulated->upper}) {
            cairo_move_to(cr, x - pt::marker, layout.y(end));
            cairo_line_to(cr, x + pt::marker, layout.y(end));
        }
        cairo_stroke(cr);
        const MarkerShape shape =
            style.marker == MarkerShape::star ? MarkerShape::circle : style.marker;
        draw_marker(cr, shape, style.colour, x, layout.y(point.simulated->power), pt::marker * 1.1,
                    true);
    }
}

// Spans the frame and not just the data box, so the line meets the axis on both sides.
void draw_target(cairo_t* cr, const CurveLayout& layout, float target) {
    set_colour(cr, kind_ink);
    cairo_set_line_width(cr, 0.9);
    set_target_dash(cr);
    cairo_move_to(cr, layout.frame.left, layout.y(target));
    cairo_line_to(cr, layout.frame.right, layout.y(target));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// Runs after the curves, so the frame and its ticks stay unbroken where a curve reaches them.
void draw_axes(cairo_t* cr, const CurvePicture& picture, const CurveLayout& layout) {
    const Box& f = layout.frame;
    set_colour(cr, ink);
    cairo_set_line_width(cr, pt::frame_line);
    cairo_rectangle(cr, f.left, f.top, f.width(), f.height());
    cairo_stroke(cr);
    for (const Tick& tick : layout.y_ticks) {
        const double y = layout.y(tick.value);
        cairo_move_to(cr, f.left - layout.tick_length, y);
        cairo_line_to(cr, f.left, y);
        cairo_stroke(cr);
        show_text(cr, tick.text, pt::tick_font, f.left - layout.tick_length - 2.0, y, 1.0, 0.5);
    }
    for (const Tick& tick : layout.x_ticks) {
        const double x = layout.x(tick.value);
        cairo_move_to(cr, x, f.bottom);
        cairo_line_to(cr, x, f.bottom + layout.tick_length);
        cairo_stroke(cr);
        show_text(cr, tick.text, pt::tick_font, x, f.bottom + layout.tick_length + 2.0, 0.5, 0.0);
    }
    show_text(cr, picture.x_label, pt::label_font, (f.left + f.right) / 2.0, layout.x_label_y, 0.5,
              0.0);
    // Moves the origin to the label's centre and turns it a quarter left, so the text reads from
    // bottom to top. The restore matters because the title and legend are placed in unturned
    // coordinates.
    cairo_save(cr);
    cairo_translate(cr, layout.y_label_x, (f.top + f.bottom) / 2.0);
    cairo_rotate(cr, -std::numbers::pi / 2.0);
    show_text(cr, picture.y_label, pt::label_font, 0.0, 0.0, 0.5, 0.5);
    cairo_restore(cr);
}

// Follows the power ticks only. All the lines go into one path with a single stroke, and they are
// drawn first of all so that everything else covers them.
void draw_grid(cairo_t* cr, const CurveLayout& layout) {
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_set_line_width(cr, 0.4);
    for (const Tick& tick : layout.y_ticks) {
        cairo_move_to(cr, layout.frame.left, layout.y(tick.value));
        cairo_line_to(cr, layout.frame.right, layout.y(tick.value));
    }
    cairo_stroke(cr);
}

void draw_sample(cairo_t* cr, const CurvePicture& picture, const LegendRow& row, double left,
                 double y, double width) {
    const bool one_line = picture.lines.size() == 1;
    // Only a line row has a meaningful index. The other kinds take style 0, which is used only
    // where the picture has a single line, and that line is then number 0.
    const LineStyle style = line_style(row.kind == LegendKind::line ? row.line : 0);
    // A lone line's colour stands for its kinds too; the target is the plot's own ink.
    const bool line_colour =
        row.kind == LegendKind::line || (one_line && row.kind != LegendKind::target);
    const Colour colour = line_colour ? style.colour : kind_ink;
    const double middle = left + width / 2.0;
    set_colour(cr, colour);
    switch (row.kind) {
        case LegendKind::line:
        case LegendKind::design:
            cairo_set_line_width(cr, pt::design_line);
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, left + width, y);
            cairo_stroke(cr);
            if (row.kind == LegendKind::line || one_line)
                draw_marker(cr, style.marker, colour, middle, y, pt::marker, false);
            break;
        case LegendKind::model:
            cairo_set_line_width(cr, pt::model_line);
            set_model_dash(cr);
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, left + width, y);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0.0);
            break;
        case LegendKind::band:
            cairo_rectangle(cr, left, y - 3.5, width, 7.0);
            set_colour(cr, colour, band_alpha);
            // Keeps the rectangle for the stroke that follows. Unlike a band in the plot, the
            // sample is outlined on all four sides.
            cairo_fill_preserve(cr);
            set_colour(cr, colour, 0.7);
            cairo_set_line_width(cr, pt::band_outline);
            cairo_stroke(cr);
            break;
        case LegendKind::flagged:
            draw_flag_cross(cr, middle, y, pt::marker);
            break;
        case LegendKind::simulated:
            // A further row of a label split over several lines: its text stands under the first
            // row's, with no second sample.
            if (row.continued) break;
            cairo_set_line_width(cr, 0.9);
            cairo_move_to(cr, middle, y - 4.5);
            cairo_line_to(cr, middle, y + 4.5);
            cairo_stroke(cr);
            draw_marker(cr, one_line ? style.marker : MarkerShape::circle, colour, middle, y,
                        pt::marker * 1.1, true);
            break;
        case LegendKind::target:
            cairo_set_line_width(cr, 0.9);
            set_target_dash(cr);
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, left + width, y);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0.0);
            break;
    }
}

void draw_legend(cairo_t* cr, const CurvePicture& picture, const CurveLayout& layout) {
    for (std::size_t i = 0; i < layout.legend.size(); ++i) {
        const LegendRow& row = layout.legend[i];
        // Needs legend_per_column of at least 1, which lay_out_curve ensures. With 5 to a column,
        // row 7 goes to column 1, place 2; the half added below puts y in the middle of the row.
        const std::size_t column = i / layout.legend_per_column;  // whole columns filled
        const std::size_t place = i % layout.legend_per_column;
        const double left = layout.legend_left + static_cast<double>(column) * layout.legend_column;
        const double y = layout.legend_top + (static_cast<double>(place) + 0.5) * layout.legend_row;
        draw_sample(cr, picture, row, left, y, layout.legend_sample);
        set_colour(cr, ink);
        // The 5.0 has to agree with sample_gap in curve_layout.cpp, which counts it in the width
        // of an entry; a wider gap here would push text beyond the space reserved for it.
        show_text(cr, row.text, pt::legend_font, left + layout.legend_sample + 5.0, y, 0.0, 0.5);
    }
}

}  // namespace

void draw_curve_picture(cairo_t* cr, const CurvePicture& picture, const CurveLayout& layout) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw_grid(cr, layout);
    if (picture.target) draw_target(cr, layout, *picture.target);
    // Each pass takes its style from the same index i that a line's legend row carries, which
    // keeps colours and markers matched between plot and legend.
    const std::size_t count = picture.lines.size();
    for (std::size_t i = 0; i < count; ++i)
        draw_band(cr, layout, picture.lines[i], line_style(i).colour);
    for (std::size_t i = 0; i < count; ++i)
        draw_model(cr, layout, picture.lines[i], line_style(i).colour);
    for (std::size_t i = 0; i < count; ++i)
        draw_design(cr, layout, picture.lines[i], line_style(i), i, count);
    for (std::size_t i = 0; i < count; ++i)
        draw_flags(cr, layout, picture.lines[i], line_style(i).colour);
    for (std::size_t i = 0; i < count; ++i)
        draw_simulated(cr, layout, picture.lines[i], line_style(i));
    draw_axes(cr, picture, layout);
    set_colour(cr, ink);
    double title_y = layout.title_y;
    for (const std::string& line : layout.title_lines) {
        show_text(cr, line, pt::title_font, layout.width / 2.0, title_y, 0.5, 0.0);
        title_y += layout.title_line;
    }
    draw_legend(cr, picture, layout);
}

}  // namespace tarnek::planner
