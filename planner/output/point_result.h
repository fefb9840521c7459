// What a row reports about one point of a plan beside its inputs: the
// model's estimate, the design's exact power (README.md, "The design"), and
// the flags that say where the model is not to be trusted at that design.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "estimator/model/power_model.h"
#include "planner/inputs/plan_inputs.h"

namespace tarnek::planner {

// The conditions under which the model's estimate is flagged.
struct ModelFlags {
    // The estimate falls as N grows: with one case more and the shares kept
    // (each group's size times (N + 1) / N) the estimate is lower.
    bool falls = false;
    bool inverted = false;         // the interval's lower bound lies above its upper
    bool leaves_out = false;       // not inverted, and the estimate lies outside it
    bool far_from_design = false;  // |estimate - design power| > .1
    // The model gives NaN: a failed row, not a flag of an estimate.
    bool no_estimate = false;

    // A flag of an estimate that exists.
    bool any() const { return falls || inverted || leaves_out || far_from_design; }
};

inline constexpr float design_gap_flagged = 0.1f;

struct PointResult {
    PowerEstimate model;
    // NaN where the design is undefined, and then `design_note` says why.
    float design_power = std::numeric_limits<float>::quiet_NaN();
    // The test's real size (its rejection rate with the slopes made equal),
    // the slopes' difference beta_2 - beta_1 and Cohen's f^2 of the X Z term.
    float size = std::numeric_limits<float>::quiet_NaN();
    float slope_difference = std::numeric_limits<float>::quiet_NaN();
    float f2 = std::numeric_limits<float>::quiet_NaN();
    std::string design_note;
    ModelFlags flags;
    std::string model_note;  // the flags in words (model_note_text)
};

// The flags in words, joined by "; "; empty when none holds.
std::string model_note_text(const ModelFlags& flags);

// A power as four decimals without the leading zero, as the window writes
// numbers below 1: ".8012"; 0 and 1 exactly as "0" and "1", and a power that
// would round to them as "<.0001" and ">.9999".
std::string four_decimals(double power);

// The text line of the design's power:
// "Design power (t test, two-sided, alpha .05): .8012", or the reason the
// design is undefined.
std::string design_power_line(const PlanPoint& point, float design_power,
                              std::string_view design_note);

// The warning line when the test's real size lies outside [alpha / 2,
// 1.5 alpha], or nothing.
std::string size_warning_line(const PlanPoint& point, float size);

// The text line of the model's flags, "Model note: ...", or nothing.
std::string model_note_line(std::string_view model_note);

}  // namespace tarnek::planner
