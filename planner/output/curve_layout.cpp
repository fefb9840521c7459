#include "planner/output/curve_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "planner/inputs/exact_decimal.h"
#include "planner/output/curve_style.h"
#include "planner/output/curve_text.h"
#include "planner/output/row_format.h"

namespace tarnek::planner {
namespace {

namespace pt = curve_points;

constexpr double points_per_inch = 72.0;
constexpr double margin = 6.0;
constexpr double tick_length = 3.0;
constexpr double tick_gap = 2.0;  // between a tick and its text
constexpr double sample_width = 22.0;
constexpr double sample_gap = 5.0;
constexpr double smallest_frame = 72.0;  // an inch of data each way at least

std::string inches(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f in", points / points_per_inch);
    return text;
}

// Ticks at whole multiples of 1, 2 or 5 times a power of ten, about five
// over [from, to]; at whole numbers only when `whole`. Their texts are exact.
std::vector<Tick> ticks_over(double from, double to, bool whole) {
    const double span = to - from;
    if (!(span > 0.0)) return {};
    const int decade = static_cast<int>(std::floor(std::log10(span / 5.0)));
    int exponent = decade;
    std::int64_t factor = 10;
    for (const std::int64_t f : {1, 2, 5})
        if (static_cast<double>(f) * std::pow(10.0, decade) >= span / 5.0 * (1.0 - 1e-9)) {
            factor = f;
            break;
        }
    if (whole && exponent < 0) {
        exponent = 0;
        factor = 1;
    }
    const double step = static_cast<double>(factor) * std::pow(10.0, exponent);
    std::vector<Tick> ticks;
    const auto first = static_cast<std::int64_t>(std::ceil(from / step - 1e-9));
    const auto last = static_cast<std::int64_t>(std::floor(to / step + 1e-9));
    for (std::int64_t k = first; k <= last; ++k)
        ticks.push_back({static_cast<double>(k) * step, decimal_text({k * factor, exponent})});
    return ticks;
}

std::vector<Tick> power_ticks() {
    std::vector<Tick> ticks;
    for (std::int64_t k = 0; k <= 5; ++k)
        ticks.push_back({static_cast<double>(k) / 5.0, decimal_text({2 * k, -1})});
    return ticks;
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
    rows.push_back({LegendKind::design, 0, "design's power (exact)"});
    rows.push_back({LegendKind::model, 0, "model's estimate"});
    rows.push_back({LegendKind::band, 0, "model's 95% band"});
    if (any_flagged(picture)) rows.push_back({LegendKind::flagged, 0, "model flagged"});
    if (!picture.simulated_label.empty()) {
        std::size_t start = 0;
        bool continued = false;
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
        const double title_width = text_width(cr, picture.title, pt::title_font);
        if (title_width > layout.width - 2.0 * margin)
            return Refusal{"the title is " + inches(title_width) + " wide, the picture " +
                           inches(layout.width) +
                           ": give a larger --width, a shorter --title or --no-title"};
        layout.title_y = margin;
        top = margin + cap_height(cr, pt::title_font) + pt::title_font;
    }

    double widest_power = 0.0;
    for (const Tick& tick : layout.y_ticks)
        widest_power = std::max(widest_power, text_width(cr, tick.text, pt::tick_font));
    layout.y_label_x = margin + pt::label_font * 0.5;
    const double left = margin + pt::label_font * 1.2 + 4.0 + widest_power + tick_gap + tick_length;

    const double tick_cap = cap_height(cr, pt::tick_font);
    const double label_cap = cap_height(cr, pt::label_font);
    const double bottom = layout.height - margin - pt::label_font * 0.3 - label_cap - 7.0 -
                          tick_cap - tick_gap - tick_length;
    layout.x_label_y = bottom + tick_length + tick_gap + tick_cap + 7.0;

    double widest_entry = 0.0;
    for (const LegendRow& row : layout.legend)
        widest_entry = std::max(widest_entry, text_width(cr, row.text, pt::legend_font));
    layout.legend_left = layout.width - 2.0 * margin - widest_entry - sample_gap - sample_width;
    const double last_tick =
        layout.x_ticks.empty() ? 0.0 : text_width(cr, layout.x_ticks.back().text, pt::tick_font);
    const double right = layout.legend_left - std::max(12.0, last_tick / 2.0 + 6.0);
    layout.legend_top = top;

    layout.frame = {left, top, right, bottom};
    const double pad = 2.0 * pt::marker + 1.0;
    layout.data = {left + pad, top + pad, right - pad, bottom - pad};
    if (layout.frame.width() < std::max(smallest_frame, layout.width * 0.35))
        return Refusal{"the legend is " + inches(layout.width - layout.legend_left) +
                       " wide and leaves the data " + inches(std::max(0.0, right - left)) +
                       " of the picture's " + inches(layout.width) +
                       ": give a larger --width or shorter labels"};
    if (layout.frame.height() < smallest_frame)
        return Refusal{"the picture's " + inches(layout.height) + " leave the data " +
                       inches(std::max(0.0, bottom - top)) + ": give a larger --height"};
    const double legend_height = static_cast<double>(layout.legend.size()) * layout.legend_row;
    if (layout.legend_top + legend_height > layout.height - margin)
        return Refusal{"the legend's " + std::to_string(layout.legend.size()) + " rows need " +
                       inches(legend_height + layout.legend_top + margin) + " of height, the picture has " +
                       inches(layout.height) + ": give a larger --height or fewer lines"};
    return layout;
}

}  // namespace tarnek::planner
