/*
 * Registers the subcommand n, whose callback sets `run` to return 2.
 */
#include "planner/verbs.h"

namespace tarnek::planner {

void add_n_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand("n", "(being written)");
    verb->callback([&run] { run = [] { return 2; }; });
}

}  // namespace tarnek::planner
