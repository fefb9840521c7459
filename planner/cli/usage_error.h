// What a refused command line says: the culprit named, as a careful user
// expects ("unknown option --bogus", "--n1 is not an option of n"), instead
// of CLI11's generic words.
#pragma once

#include <CLI/CLI.hpp>

#include <span>
#include <string>

namespace tarnek::planner {

// The message lines (with the "tarnek-plan: " prefix) for `error`, raised by
// parsing `arguments` (argv without the program's name).
std::string usage_message(const CLI::App& program, const CLI::ParseError& error,
                          std::span<const std::string> arguments);

}  // namespace tarnek::planner
