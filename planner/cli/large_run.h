// A run that a typo can make huge (a range's step left out, one zero too
// many) says what it would take and goes on only with --yes: a table of more
// than 10^8 rows, a simulation of more than 10^9 cases drawn.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <optional>

#include "planner/inputs/checked.h"
#include "planner/output/estimate_cells.h"

namespace tarnek::planner {

inline constexpr std::size_t most_rows_unasked = 100'000'000;
inline constexpr double most_cases_unasked = 1e9;

void add_yes_option(CLI::App& verb, bool& yes);

// The refusal of a table of `rows` rows that was not asked for with --yes.
std::optional<Refusal> table_size_refusal(std::size_t rows, ColumnSet set, unsigned threads,
                                          bool yes);

// The refusal of a simulation that draws `cases` cases (replications times
// N over the rows) and was not asked for with --yes.
std::optional<Refusal> simulation_size_refusal(double cases, unsigned threads, bool yes);

}  // namespace tarnek::planner
