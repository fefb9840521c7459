// What the curve picture shows, as the curve verb computes it and the layout
// and drawing read it: its lines of points, its words and its printed size.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "estimator/model/power_model.h"
#include "planner/output/point_result.h"

namespace tarnek::planner {

// The printed size: a journal's column by default. PNG has width x dpi by
// height x dpi pixels; SVG and PDF are that many inches, 72 points each.
struct PictureSize {
    double width = 6.5;  // inches
    double height = 4.0;
    double dpi = 300.0;  // PNG only
};

// The sizes the options take, and the largest PNG side.
inline constexpr double smallest_side = 2.0;  // inches
inline constexpr double largest_side = 40.0;
inline constexpr double smallest_dpi = 50.0;
inline constexpr double largest_dpi = 2400.0;
inline constexpr double largest_png_side = 12'000.0;  // pixels

// A simulated power with its 95% interval (curve --simulate).
struct SimulatedPoint {
    float power = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
};

struct CurvePoint {
    double x = 0.0;      // where it stands on the x axis: N, or the input's value
    std::int64_t n = 0;  // its total N
    PowerEstimate estimate;
    std::optional<SimulatedPoint> simulated;  // drawn as a marker with its interval
    // The design's exact power there; NaN where the design is undefined.
    float design_power = std::numeric_limits<float>::quiet_NaN();
    ModelFlags flags;  // where the model is flagged (model_note_text gives the words)
};

struct CurveLine {
    std::string label;  // "r_2 = .4"; empty when nothing is varied
    std::vector<CurvePoint> points;
};

// Texts may hold subscripts as "_{...}" (curve_text.h).
struct CurvePicture {
    std::string title;  // empty: none
    std::string x_label;
    std::string y_label;
    bool x_whole = true;  // the x axis counts (N): its ticks are whole numbers
    std::vector<CurveLine> lines;
    std::optional<float> target;
    // The legend of the simulated points, one row per line; empty: none.
    std::string simulated_label;
    PictureSize size;
};

}  // namespace tarnek::planner
