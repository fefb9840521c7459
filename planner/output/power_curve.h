// The picture of the curve verb: power against total N or another input, one
// line per value of a varied input. Each line is the design's exact power,
// with the model's estimate dashed beside it and the model's 95% band, crosses
// where the model is flagged, and simulated points if asked; an optional
// target line, labelled axes, a title and a legend beside the data. Drawn with
// cairo as SVG, PNG or PDF, chosen by the file's extension, at a size given
// in inches, its text and lines in points.
#pragma once

#include <optional>
#include <string>

#include "planner/inputs/checked.h"
#include "planner/output/curve_picture.h"

namespace tarnek::planner {

enum class PictureType { svg, png, pdf };

// The type named by the path's extension (.svg, .png, .pdf, any case).
std::optional<PictureType> picture_type(const std::string& path);

// Whether the picture's texts fit its size; refused, naming what does not
// fit and what to change, when they do not.
Checked<bool> check_curve_fits(const CurvePicture& picture);

// Writes the picture to `path`; refused when cairo cannot write it.
Checked<bool> draw_power_curve(const CurvePicture& picture, const std::string& path,
                               PictureType type);

}  // namespace tarnek::planner
