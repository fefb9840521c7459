/*
 * Registers a table subcommand whose run does nothing but return status 2.
 */
#include "planner/verbs.h"

namespace tarnek::planner {

void add_table_verb(CLI::App& program, VerbRun& run) {
    CLI::App* verb = program.add_subcommand("table", "(being written)");
    verb->callback([&run] { run = [] { return 2; }; });
}

}  // namespace tarnek::planner
