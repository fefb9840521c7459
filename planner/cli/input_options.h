// The options every computing verb shares: the inputs (--r1 ...
// --sd-population, --alpha, --sided), --from FILE.csv, --format and
// --threads, --model-only, and --n with
// --share1 standing for the group sizes. A verb adds the ones it takes to its
// subcommand; CLI11 fills in the texts, and the rules between the options
// (which one needs or excludes which) are CLI11's to check.
#pragma once

#include <CLI/CLI.hpp>

#include <span>
#include <string>

#include "planner/inputs/group_axis.h"
#include "planner/inputs/input_texts.h"
#include "planner/output/estimate_cells.h"

namespace tarnek::planner {

struct InputOptions {
    InputTexts texts;
    std::string format = "text";
    unsigned threads = 0;  // 0: every processor the process may use
    bool model_only = false;

    ColumnSet columns() const { return model_only ? ColumnSet::model_only : ColumnSet::all; }
};

// `skip` leaves out inputs the verb computes itself (n leaves out n1 and n2).
void add_input_options(CLI::App& verb, InputTexts& texts, std::span<const std::size_t> skip = {});

// --share1 needs --n, and --n excludes --n1 and --n2; add after the inputs.
void add_group_axis_options(CLI::App& verb, GroupAxisTexts& groups);

// A verb's --n is a grid of the command line, so --from excludes it.
void add_from_option(CLI::App& verb, InputTexts& texts);

// `report`: the verb also writes --format report, a methods paragraph.
void add_format_option(CLI::App& verb, InputOptions& options, bool report = false);
void add_threads_option(CLI::App& verb, InputOptions& options);

// --model-only: the model's columns alone, without the design's power.
void add_model_only_option(CLI::App& verb, InputOptions& options);

}  // namespace tarnek::planner
