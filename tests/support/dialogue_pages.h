// What TARNEK's page shows at two moments of a run, row by row (trailing
// spaces dropped): the first screen before any answer, and the end of the
// worked example 0.3, 0.1, 0.2, 60, 60, 1, 1. Shared by the unit-level and
// the real-window runs of the dialogue.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnek::testing {

// The entry at index 0 is row 1 of the page, so the title at index 2 is row 3. Blank rows are
// written as empty strings, and no entry may end in a space, since the rows are given with
// trailing spaces dropped.
inline constexpr auto first_screen_rows = std::to_array<std::string_view>({
    "",
    "",
    "                            TARNEK:",
    "THIS PROGRAM ESTIMATES THE STATISTICAL POWER TO DETECT A",
    "DICHOTOMOUS MODERATOR VARIABLE USING MODERATED MULTIPLE REGRESSION (MMR)",
    "FOR SPECIFIED CONDITIONS OF:",
    "              (A) MODERATING EFFECT SIZE,",
    "              (B) TOTAL SAMPLE SIZE,",
    "              (C) SAMPLE SIZES IN MODERATOR-BASED SUBGROUPS,",
    "              (D) PREDICTOR-MODERATOR INTERCORRELATION, AND",
    "              (E) PREDICTOR VARIABLE RANGE RESTRICTION",
    "",
    "Citation:",
    "TARNEK Project Team (2026). TARNEK: estimating the statistical power of a",
    "   moderated multiple regression to detect dichotomous moderators (Version 1.0).",
    "   (TARNEK Technical Note 1), Example Press, Example City.",
    "",
    "Contact information:",
    " TARNEK Project",
    " Example Institute, 1234 Example Road, Example City",
    " http://www.tarnek.example.org",
    "",
    "Please Enter the Correlation Between Predictor X and Criterion Y",
    "                 for GROUP 1?",
    "",
});
// to_array takes its size from the list, so a row added or lost above stops the build here instead
// of shifting later rows unnoticed.
static_assert(first_screen_rows.size() == 25, "one row per screen row");

// The same page after it has scrolled up 13 rows: row 14 of the first screen is row 1 here, and
// the first question moves from rows 23 and 24 to rows 10 and 11, now with its answer. A change to
// the wording of those shared rows has to be made in both lists.
inline constexpr auto worked_example_final_rows = std::to_array<std::string_view>({
    "TARNEK Project Team (2026). TARNEK: estimating the statistical power of a",
    "   moderated multiple regression to detect dichotomous moderators (Version 1.0).",
    "   (TARNEK Technical Note 1), Example Press, Example City.",
    "",
    "Contact information:",
    " TARNEK Project",
    " Example Institute, 1234 Example Road, Example City",
    " http://www.tarnek.example.org",
    "",
    "Please Enter the Correlation Between Predictor X and Criterion Y",
    "                 for GROUP 1? 0.3",
    "Please Enter the Correlation Between Predictor X and Criterion Y",
    "                 for GROUP 2? 0.1",
    "",
    "Please Enter the Correlation Between Predictors X and Z",
    "                 for the Complete Sample? 0.2",
    "Please Enter the Sample Size for GROUP 1? 60",
    "Please Enter the Sample Size for GROUP 2? 60",
    "Please Enter the Standard Deviation for Predictor X in the Sample? 1",
    "Please Enter the Standard Deviation for Predictor X in the Population? 1",
    "",
    "                *** Estimated Power = .1809371 ***",
    "                *** 95% CI = 6.465056E-02 to .3391608 ***",
    "",
    "Press any key to continue",
});
// The closing prompt fills row 25, so this page has no blank row at its foot.
static_assert(worked_example_final_rows.size() == 25, "one row per screen row");

// The other worked examples: the seven answers and the two result lines.
struct ResultCase {
    // Kept as typed text, in the order of the questions: the correlations for groups 1 and 2, the
    // one between X and Z, the two sample sizes, then the standard deviations in the sample and in
    // the population.
    std::vector<std::string> answers;
    // The whole row with its leading spaces, and the number as printed: no zero before the point,
    // and an exponent for some small values, as in 2.952371E-02.
    std::string power_line;
    std::string interval_line;
};

// The first case has unequal groups (100 and 50) and a sample deviation of 0.8 against 1. The
// second shows that a negative size, -10, still gives numbers. A correlation of 1, or two sizes of
// 0, gives NAN in both lines.
inline const std::vector<ResultCase> other_result_cases = {
    {{"0.5", "0.2", "0.3", "100", "50", "0.8", "1"},
     "                *** Estimated Power = .3677849 ***",
     "                *** 95% CI = .2045503 to .5483975 ***"},
    {{"0.3", "0.1", "0.2", "-10", "20", "1", "1"},
     "                *** Estimated Power = 2.952371E-02 ***",
     "                *** 95% CI = 9.212703E-05 to .120794 ***"},
    {{"1", "0.1", "0.2", "60", "60", "1", "1"},
     "                *** Estimated Power = NAN ***",
     "                *** 95% CI = NAN to NAN ***"},
    {{"0.3", "0.1", "0.2", "0", "0", "1", "1"},
     "                *** Estimated Power = NAN ***",
     "                *** 95% CI = NAN to NAN ***"},
};

}  // namespace tarnek::testing
