#include "planner/verbs.h"

namespace tarnek::planner {

void add_curve_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand("curve", "(being written)");
    verb->callback([&run] { run = [] { return 2; }; });
}

}  // namespace tarnek::planner
