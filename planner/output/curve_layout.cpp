/*
 * Works out all positions of the picture in points before anything is drawn, measuring texts on
 * the cairo context with the plot's fonts. lay_out_curve gathers the legend's rows, the x range
 * and the ticks, breaks the title, and takes the space for texts off each side; what remains is
 * the frame. The legend first tries to stand beside the frame and otherwise goes below it, which
 * changes the frame's right and bottom edges, so the frame is fixed and checked only after that
 * choice. A title that cannot be broken to fit, or a frame that comes out too small, ends in a
 * Refusal that says what to change.
 */
#include "planner/output/curve_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "planner/inputs/exact_decimal.h"
#include "planner/output/curve_style.h"
#include "planner/output/curve_text.h"
#include "planner/output/row_format.h"
#include "planner/output/subscript_text.h"

namespace tarnek::planner {
namespace {

namespace pt = curve_points;

constexpr double points_per_inch = 72.0;
constexpr double margin = 6.0;
constexpr double tick_length = 3.0;
constexpr double tick_gap = 2.0;  // between a tick and its text
constexpr double sample_width = 22.0;
constexpr double sample_gap = 5.0;
constexpr double smallest_frame = 54.0;  // 3/4 in of data each way at least

std::string inches(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f in", points / points_per_inch);
    return text;
}

// Ticks at whole multiples of 1, 2 or 5 times a power of ten, about five
// over [from, to]; at whole numbers only when `whole`. Their texts are exact.
std::vector<Tick> ticks_over(double from, double to, bool whole) {
    // An empty range, or one with NaN, has no ticks. Otherwise the step is the smallest allowed
    // one that reaches a fifth of the span: over [20, 200] that is 36, so the step is 50 and the
    // ticks are 50, 100, 150 and 200.
    const double span = to - from;
    if (!(span > 0.0)) return {};
    const int decade = static_cast<int>(std::floor(std::log10(span / 5.0)));
    int exponent = decade;
    // Stands when none of 1, 2 and 5 reaches: a span of 300 needs 60, more than 5 * 10, so the
    // step is 100. The small tolerance in the loop keeps rounding in the logarithm or power from
    // skipping a factor that fits exactly.
    std::int64_t factor = 10;
    for (const std::int64_t f : {1, 2, 5})
        if (static_cast<double>(f) * std::pow(10.0, decade) >= span / 5.0 * (1.0 - 1e-9)) {
            factor = f;
            break;
        }
    // A negative exponent means a step of at most 1, so going up to 1 never makes the ticks
    // denser.
    if (whole && exponent < 0) {
        exponent = 0;
        factor = 1;
    }
    const double step = static_cast<double>(factor) * std::pow(10.0, exponent);
    std::vector<Tick> ticks;
    // The slack keeps a tick at an end of the range that is a multiple of the step but, after
    // division, lands a hair beyond the whole number. The texts are made from the integers k *
    // factor and the exponent, so the rounding in value never shows in them.
    const auto first = static_cast<std::int64_t>(std::ceil(from / step - 1e-9));
    const auto last = static_cast<std::int64_t>(std::floor(to / step + 1e-9));
    for (std::int64_t k = first; k <= last; ++k)
        ticks.push_back({static_cast<double>(k) * step, decimal_text({k * factor, exponent})});
    return ticks;
}

// Fixed at 0 to 1 in steps of 0.2 whatever the data, with texts from whole tenths: k = 3 gives 6
// and exponent -1.
std::vector<Tick> power_ticks() {
    std::vector<Tick> ticks;
    for (std::int64_t k = 0; k <= 5; ++k)
        ticks.push_back({static_cast<double>(k) / 5.0, decimal_text({2 * k, -1})});
    return ticks;
}

// The title in lines no wider than `width`, each broken after a comma; refused
// when a piece between commas is wider on its own.
Checked<std::vector<std::string>> broken_title(cairo_t* cr, const std::string& title,
                                               double width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < title.size()) {
        std::size_t end = title.find(", ", start);
        // Keeps the comma with the piece before it and leaves the space for the loop below to
        // skip. A comma without a space after it, as in 1,000, is no place to break.
        end = end == std::string::npos ? title.size() : end + 1;
        const std::string piece = title.substr(start, end - start);
        const std::string longer = line.empty() ? piece : line + " " + piece;
        if (text_width(cr, longer, pt::title_font) <= width) {
            line = longer;
        } else {
            const double piece_width = text_width(cr, piece, pt::title_font);
            if (piece_width > width)
                return Refusal{"the title's \"" + plain_text(piece) + "\" is " +
                               inches(piece_width) + " wide, the picture " +
                               inches(width + 2.0 * margin) +
                               ": give a larger --width, a shorter --title or --no-title"};
            // The line cannot be empty here: with an empty line the piece alone was measured, and
            // being too wide it has been refused above.
            lines.push_back(line);
            line = piece;
        }
        start = end;
        while (start < title.size() && title[start] == ' ') ++start;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool any_flagged(const CurvePicture& picture) {
    for (const CurveLine& line : picture.lines)
        for (const CurvePoint& point : line.points)
            if (point.flags.any()) return true;
    return false;
}

}  // namespace

std::vector<LegendRow> legend_rows(const CurvePicture& picture) {
    std::vector<LegendRow> rows;
    for (std::size_t i = 0; i < picture.lines.size(); ++i)
        if (!picture.lines[i].label.empty())
            rows.push_back({LegendKind::line, i, picture.lines[i].label});
    rows.push_back({LegendKind::design, 0, "design's power"});
    rows.push_back({LegendKind::model, 0, "model's estimate"});
    rows.push_back({LegendKind::band, 0, "model's 95% band"});
    if (any_flagged(picture)) rows.push_back({LegendKind::flagged, 0, "model flagged"});
    if (!picture.simulated_label.empty()) {
        std::size_t start = 0;
        bool continued = false;
        // One row for each line of the label, all but the first marked continued. At the last
        // piece end is the label's size, so start becomes one more than that and the loop stops;
        // with < a label ending in a newline would lose its empty last row.
        while (start <= picture.simulated_label.size()) {
            std::size_t end = picture.simulated_label.find('\n', start);
            if (end == std::string::npos) end = picture.simulated_label.size();
            rows.push_back({LegendKind::simulated, 0,
                            picture.simulated_label.substr(start, end - start), continued});
            continued = true;
            start = end + 1;
        }
    }
    if (picture.target)
        rows.push_back({LegendKind::target, 0, "target " + number_text(*picture.target)});
    return rows;
}

Checked<CurveLayout> lay_out_curve(cairo_t* cr, const CurvePicture& picture) {
    CurveLayout layout;
    layout.width = picture.size.width * points_per_inch;
    layout.height = picture.size.height * points_per_inch;
    layout.tick_length = tick_length;
    layout.legend = legend_rows(picture);
    layout.legend_row = pt::legend_font * 1.5;
    layout.legend_sample = sample_width;

    // Starts reversed so that the first point sets both ends. If there are no points the range
    // stays reversed, which is how the fallback to 0 to 1 recognises it.
    layout.x_min = std::numeric_limits<double>::max();
    layout.x_max = std::numeric_limits<double>::lowest();
    for (const CurveLine& line : picture.lines)
        for (const CurvePoint& point : line.points) {
            layout.x_min = std::min(layout.x_min, point.x);
            layout.x_max = std::max(layout.x_max, point.x);
        }
    if (layout.x_min > layout.x_max) layout.x_min = 0.0, layout.x_max = 1.0;
    layout.x_ticks = ticks_over(layout.x_min, layout.x_max, picture.x_whole);
    layout.y_ticks = power_ticks();

    double top = margin + cap_height(cr, pt::tick_font) / 2.0;
    if (!picture.title.empty()) {
        Checked<std::vector<std::string>> lines =
            broken_title(cr, picture.title, layout.width - 2.0 * margin);
        if (!lines.ok()) return lines.refusal();
        layout.title_lines = std::move(lines.value());
        layout.title_y = margin;
        layout.title_line = pt::title_font * 1.3;
        // The title is not empty here, so broken_title has given at least one line and the
        // unsigned subtraction cannot wrap.
        top = margin + cap_height(cr, pt::title_font) + pt::title_font +
              static_cast<double>(layout.title_lines.size() - 1) * layout.title_line;
    }

    double widest_power = 0.0;
    for (const Tick& tick : layout.y_ticks)
        widest_power = std::max(widest_power, text_width(cr, tick.text, pt::tick_font));
    layout.y_label_x = margin + pt::label_font * 0.5;
    const double left = margin + pt::label_font * 1.2 + 4.0 + widest_power + tick_gap + tick_length;

    const double tick_cap = cap_height(cr, pt::tick_font);
    const double label_cap = cap_height(cr, pt::label_font);
    // From the frame's bottom to the x label's foot.
    const double below_frame =
        tick_length + tick_gap + tick_cap + 7.0 + label_cap + pt::label_font * 0.3;

    double widest_entry = 0.0;
    for (const LegendRow& row : layout.legend)
        widest_entry = std::max(widest_entry, text_width(cr, row.text, pt::legend_font));
    const double entry = widest_entry + sample_gap + sample_width;
    const double last_tick =
        layout.x_ticks.empty() ? 0.0 : text_width(cr, layout.x_ticks.back().text, pt::tick_font);
    // Half of the last tick's text may stick out to the right of the frame: a text 20 wide asks
    // for 16, one 8 wide gets the minimum of 12.
    const double overhang = std::max(12.0, last_tick / 2.0 + 6.0);
    const std::size_t rows = layout.legend.size();
    const double rows_height = static_cast<double>(rows) * layout.legend_row;

    // Beside the frame while that leaves the data half the width, else below
    // the x label in as many columns as the width takes.
    double right = layout.width - 2.0 * margin - entry - overhang;
    double bottom = layout.height - margin - below_frame;
    // With a width of 432, left at 50 and an overhang of 12, an entry of 130 leaves 228, over the
    // half of 216, and stays beside; one of 150 leaves 208 and goes below. The rows must also fit
    // in one column between top and the lower margin.
    if (right - left >= std::max(smallest_frame, layout.width * 0.5) &&
        top + rows_height <= layout.height - margin) {
        layout.legend_left = layout.width - 2.0 * margin - entry;
        layout.legend_top = top;
        layout.legend_column = entry;
        layout.legend_per_column = std::max<std::size_t>(rows, 1);
    } else {
        layout.legend_column = entry + 2.0 * sample_gap;
        // The last column needs no gap after it, so one gap is added to the width: entries of 132
        // in 420 points make 430 / 142, three columns, where 420 / 142 would give two. At least
        // one column is kept even for an entry wider than the picture, as the next step divides by
        // the count.
        const auto columns = static_cast<std::size_t>(std::max(
            1.0,
            std::floor((layout.width - 2.0 * margin + 2.0 * sample_gap) / layout.legend_column)));
        // Rounded up, so that 7 rows in 3 columns stand as 3, 3 and 1.
        layout.legend_per_column = (rows + columns - 1) / columns;
        const double legend_height =
            static_cast<double>(layout.legend_per_column) * layout.legend_row;
        layout.legend_left = margin;
        // The legend is set from the bottom margin upwards and the frame ends above it, so each
        // further row takes height from the data. The right edge moves out again, keeping only
        // half the last tick's text.
        layout.legend_top = layout.height - margin - legend_height;
        right = layout.width - margin - last_tick / 2.0;
        bottom = layout.legend_top - 4.0 - below_frame;
    }
    layout.x_label_y = bottom + tick_length + tick_gap + tick_cap + 7.0;

    layout.frame = {left, top, right, bottom};
    // More than the pt::marker that an interval's caps reach to either side of a point, which
    // leaves room between the data and the frame for what is drawn around points at the edge.
    const double pad = 2.0 * pt::marker + 1.0;
    layout.data = {left + pad, top + pad, right - pad, bottom - pad};
    // Only a legend below can lead here, since the place beside was taken only with enough width.
    // The difference may be negative, hence the 0.0 in the message.
    if (layout.frame.width() < smallest_frame)
        return Refusal{"the picture's " + inches(layout.width) + " leave the data " +
                       inches(std::max(0.0, right - left)) +
                       " of width: give a larger --width or shorter labels"};
    if (layout.frame.height() < smallest_frame)
        return Refusal{"the picture's " + inches(layout.height) + " leave the data " +
                       inches(std::max(0.0, bottom - top)) + " of height beside a legend of " +
                       std::to_string(rows) + " rows: give a larger --height or fewer lines"};
    return layout;
}

}  // namespace tarnek::planner
