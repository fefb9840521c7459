#!/usr/bin/env bash
# The design's exact power against its simulation at 10^6 replications per
# design: prints the markdown table of README.md ("The design"), design,
# exact power, simulated power, difference and standard error. Takes a few
# minutes on four cores; run the default build first.
#
# Usage: tools/validate_design_power.sh [replications [threads [seed]]]
# Exit status: 0 when every difference is within 4 standard errors.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${TARNEK_LINUX_BUILD:-$root/build}/design/design_validation
[[ -x $program ]] || { echo "no $program: build the default preset" >&2; exit 1; }
exec nice "$program" "${1:-1000000}" "${2:-4}" "${3:-1}"
