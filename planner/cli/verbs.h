// The verbs of tarnek-plan. A verb adds its subcommand, options, help and
// example to the program and, when it is the one chosen, sets `run` to what
// computes it; `run` returns the exit status. Adding a verb is one file with
// its add function and one line in verb_list.cpp.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <span>

namespace tarnek::planner {

using VerbRun = std::function<int()>;
using AddVerb = void (*)(CLI::App& program, VerbRun& run);

void add_power_verb(CLI::App& program, VerbRun& run);
void add_n_verb(CLI::App& program, VerbRun& run);
void add_table_verb(CLI::App& program, VerbRun& run);
void add_curve_verb(CLI::App& program, VerbRun& run);
void add_simulate_verb(CLI::App& program, VerbRun& run);

// Every verb, in the order --help lists them.
std::span<const AddVerb> all_verbs();

}  // namespace tarnek::planner
