#!/usr/bin/env bash
# Format and lint check of the project's C++ sources.
#   tools/check_style.sh [build dir]   (default build-clang)
# clang-format --dry-run -Werror with the committed .clang-format on every C++
# file in git; clang-tidy with the committed .clang-tidy, warnings as errors,
# on the program's own sources (not the tests or benchmarks), using the build
# dir's compile_commands.json. Generated files (marked linguist-generated in
# .gitattributes) and the Windows sources (not in a Linux build) are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-clang}
jobs=${JOBS:-$(nproc)}

not_generated() {
    git check-attr --stdin linguist-generated | awk -F': ' '$3 != "true" { print $1 }'
}

mapfile -t formatted < <(git ls-files '*.cpp' '*.h' | not_generated)
echo "clang-format: ${#formatted[@]} files"
clang-format --dry-run -Werror "${formatted[@]}"

if [[ ! -f $build/compile_commands.json ]]; then
    echo "check_style: $build/compile_commands.json is missing; build first" >&2
    exit 1
fi
mapfile -t linted < <(git ls-files ':(glob)*.cpp' ':(glob)console/*.cpp' ':(glob)estimator/**/*.cpp' \
    ':(glob)host/**/*.cpp' ':(glob)design/*.cpp' ':(glob)platform/*.cpp' ':(glob)platform/linux/*.cpp' \
    ':(glob)planner/**/*.cpp' ':(glob)terminal/**/*.cpp' ':(glob)bindings/core/*.cpp' | not_generated)
echo "clang-tidy: ${#linted[@]} files"
printf '%s\n' "${linted[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
