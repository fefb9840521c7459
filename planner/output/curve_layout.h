// Where the parts of the curve picture stand, in points from its top left:
// the title, the frame of the data with its ticks and axis labels, and the
// legend outside the data, to the right of the frame or, in a narrow
// picture, in columns below it. The data keep a margin
// inside the frame, so that markers and intervals at the first and last x
// and at power 0 and 1 are drawn whole.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "planner/inputs/checked.h"
#include "planner/output/curve_picture.h"

namespace tarnek::planner {

struct Box {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

enum class LegendKind { line, design, model, band, flagged, simulated, target };

struct LegendRow {
    LegendKind kind = LegendKind::line;
    std::size_t line = 0;  // the line a `line` row names
    std::string text;
    bool continued = false;  // a further text row of the entry above, no sample
};

struct Tick {
    double value = 0.0;
    std::string text;
};

struct CurveLayout {
    double width = 0.0;  // the picture, points
    double height = 0.0;
    Box frame;  // the axes' frame
    Box data;   // where x from its least to its largest and power 0 to 1 go
    double x_min = 0.0, x_max = 1.0;
    std::vector<Tick> x_ticks;
    std::vector<Tick> y_ticks;
    std::vector<std::string> title_lines;  // the title, broken after commas to fit
    double title_y = 0.0;                  // the first title line's cap line
    double title_line = 0.0;               // from one title line to the next
    double x_label_y = 0.0;                // the x label's cap line
    double y_label_x = 0.0;                // the y label's centre line (it is turned)
    double tick_length = 0.0;
    double legend_left = 0.0;  // its first column
    double legend_top = 0.0;
    double legend_column = 0.0;  // from one column to the next
    std::size_t legend_per_column = 1;
    double legend_row = 0.0;     // the height of a row
    double legend_sample = 0.0;  // the width of a sample
    std::vector<LegendRow> legend;

    double x(double value) const {
        return x_max > x_min ? data.left + (value - x_min) / (x_max - x_min) * data.width()
                             : (data.left + data.right) / 2.0;
    }
    double y(double power) const { return data.bottom - power * data.height(); }
};

// The legend's rows, the same in every picture of these lines.
std::vector<LegendRow> legend_rows(const CurvePicture& picture);

// Lays the picture out with `cr`'s font; refused when its texts do not fit.
Checked<CurveLayout> lay_out_curve(cairo_t* cr, const CurvePicture& picture);

}  // namespace tarnek::planner
