// tarnek-plan run as a script runs it, for the tests of its verbs. The
// tests that include this get the program's path from CMake.
#pragma once

#include <string>
#include <vector>

#include "tests/support/program_run.h"

#ifndef TARNEK_PLAN_EXECUTABLE
#error "a test that runs tarnek-plan is given TARNEK_PLAN_EXECUTABLE by CMake"
#endif

namespace tarnek::testing {

inline ProgramRun plan(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {}) {
    return run_program(TARNEK_PLAN_EXECUTABLE, arguments, environment);
}

// A run that draws a curve. fontconfig, under cairo's text, keeps a few
// patterns it never frees; the leak checker of a sanitizer build is told so
// (other builds ignore this).
inline ProgramRun plan_drawing(const std::vector<std::string>& arguments) {
    static const TemporaryFolder folder;
    static const std::string suppressions = folder.write("lsan.supp", "leak:libfontconfig\n");
    return plan(arguments, {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions});
}

}  // namespace tarnek::testing
