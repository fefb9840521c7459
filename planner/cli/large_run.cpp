/*
 * Estimates the time and the output size of a run before it starts, and turns an oversized one
 * into a Refusal whose text carries the estimate. Both size checks return nothing when the run may
 * go on, which is when yes is set or the count is at or below its limit. Otherwise they apply the
 * fixed rates, divide the time evenly over the threads and word the figures with the small text
 * helpers.
 */
#include "planner/cli/large_run.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tarnek::planner {
namespace {

// Rates measured on the release build (one thread of a 2020s x86-64): a CSV
// row with the design's columns takes about 0.3 ms and 130 bytes, a row of
// the model's alone about 1.2 us and 60 bytes; a simulation draws about
// 7 x 10^7 cases a second.
constexpr double design_row_seconds = 3e-4;
constexpr double model_row_seconds = 1.2e-6;
constexpr double design_row_bytes = 130.0;
constexpr double model_row_bytes = 60.0;
constexpr double cases_per_second = 7e7;

std::string rounded(double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g %s", value, unit);
    return text;
}

// Each unit is kept until two of the next one are reached: 7500 seconds are past two hours and
// read 2.1 hours.
std::string duration_text(double seconds) {
    if (seconds < 120.0) return rounded(seconds, "seconds");
    if (seconds < 7200.0) return rounded(seconds / 60.0, "minutes");
    if (seconds < 2.0 * 86400.0) return rounded(seconds / 3600.0, "hours");
    return rounded(seconds / 86400.0, "days");
}

std::string threads_text(unsigned threads) {
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

}  // namespace

void add_yes_option(CLI::App& verb, bool& yes) {
    verb.add_flag("--yes", yes,
                  "go on with a run of more than 10^8 rows or 10^9 simulated cases, which is "
                  "otherwise refused with what it would take");
}

std::optional<Refusal> table_size_refusal(std::size_t rows, ColumnSet set, unsigned threads,
                                          bool yes) {
    if (yes || rows <= most_rows_unasked) return std::nullopt;
    const bool design = set == ColumnSet::all;
    const double count = static_cast<double>(rows);
    // With all columns, 2 x 10^8 rows on 8 threads come to 2 x 10^8 * 3e-4 / 8 = 7500 seconds and
    // 26 GB. The max keeps a thread count of 0 from dividing by zero.
    const double seconds =
        count * (design ? design_row_seconds : model_row_seconds) / std::max(threads, 1u);
    const double bytes = count * (design ? design_row_bytes : model_row_bytes);
    return Refusal{"the table has " + std::to_string(rows) + " rows: about " +
                   rounded(bytes / 1e9, "GB") + " of CSV and " + duration_text(seconds) + " on " +
                   threads_text(threads) + "; add --yes to go on"};
}

std::optional<Refusal> simulation_size_refusal(double cases, unsigned threads, bool yes) {
    if (yes || cases <= most_cases_unasked) return std::nullopt;
    // On one thread 2.1 x 10^10 cases take 300 seconds, worded as 5 minutes.
    const double seconds = cases / cases_per_second / std::max(threads, 1u);
    return Refusal{"the simulation draws " + rounded(cases, "cases") + ": about " +
                   duration_text(seconds) + " on " + threads_text(threads) +
                   "; add --yes to go on"};
}

}  // namespace tarnek::planner
