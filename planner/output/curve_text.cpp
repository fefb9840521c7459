/*
 * Measures and draws labels run by run, each plain or subscript run at its own font size.
 * select_curve_font comes first, because widths and heights depend on the font in the context.
 * Measuring and drawing both change the context's font size and do not put it back.
 */
#include "planner/output/curve_text.h"

#include <string>
#include <vector>

#include "planner/output/subscript_text.h"

namespace tarnek::planner {
namespace {

constexpr double subscript_scale = 0.72;
constexpr double subscript_drop = 0.22;  // of the font size, below the baseline

double run_size(const TextRun& run, double size) {
    return run.subscript ? size * subscript_scale : size;
}

double advance(cairo_t* cr, const std::string& text, double size) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance, unlike the ink width, counts spaces and side bearings, so the runs' widths add
    // up to where the pen ends.
    return extents.x_advance;
}

}  // namespace

void select_curve_font(cairo_t* cr) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double text_width(cairo_t* cr, std::string_view text, double size) {
    double width = 0.0;
    for (const TextRun& run : text_runs(text)) width += advance(cr, run.text, run_size(run, size));
    return width;
}

double cap_height(cairo_t* cr, double size) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "H", &extents);
    return -extents.y_bearing;
}

void show_text(cairo_t* cr, std::string_view text, double size, double x, double y, double align_x,
               double align_y) {
    double pen = x - align_x * text_width(cr, text, size);
    // With capitals 7 high and y at 50, align_y 0 puts the baseline at 57, .5 at 53.5 and 1 at 50.
    const double baseline = y + (1.0 - align_y) * cap_height(cr, size);
    for (const TextRun& run : text_runs(text)) {
        const double run_font = run_size(run, size);
        cairo_set_font_size(cr, run_font);
        // The drop is taken from the full size, so at 10 points a subscript is 7.2 high and sits
        // 2.2 lower. Starting from `baseline` each time brings the next plain run back up.
        cairo_move_to(cr, pen, baseline + (run.subscript ? subscript_drop * size : 0.0));
        cairo_show_text(cr, run.text.c_str());
        pen += advance(cr, run.text, run_font);
    }
}

}  // namespace tarnek::planner
