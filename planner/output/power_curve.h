// The picture of the curve verb: power against total N, one line per value of
// a varied input, each with its 95% band, an optional target line, labelled
// axes and a title naming the fixed inputs. Drawn with cairo as SVG, PNG or
// PDF, chosen by the file's extension.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "estimator/model/power_model.h"
#include "planner/inputs/checked.h"
#include "planner/output/point_result.h"

namespace tarnek::planner {

inline constexpr int curve_width = 800;  // pixels for PNG, points for SVG and PDF
inline constexpr int curve_height = 500;

enum class PictureType { svg, png, pdf };

// The type named by the path's extension (.svg, .png, .pdf, any case).
std::optional<PictureType> picture_type(const std::string& path);

// A simulated power with its 95% interval (curve --simulate).
struct SimulatedPoint {
    float power = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
};

struct CurvePoint {
    std::int64_t n = 0;
    PowerEstimate estimate;
    std::optional<SimulatedPoint> simulated;  // drawn as a dot with its interval
    // The design's exact power there; NaN where the design is undefined.
    float design_power = std::numeric_limits<float>::quiet_NaN();
    ModelFlags flags;  // where the model is flagged (model_note_text gives the words)
};

struct CurveLine {
    std::string label;  // "r1 = .3"; empty when nothing is varied
    std::vector<CurvePoint> points;
};

struct CurvePicture {
    std::string title;
    std::vector<CurveLine> lines;
    std::optional<float> target;
    // The legend of the simulated points, one row per line; empty: none.
    std::string simulated_label;
};

// Writes the picture to `path`; refused when cairo cannot write it.
Checked<bool> draw_power_curve(const CurvePicture& picture, const std::string& path,
                               PictureType type);

}  // namespace tarnek::planner
