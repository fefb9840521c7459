#!/bin/bash
# Counts the shared libraries TARNEK has mapped once its first frame is on the
# window, on a private Xvfb: the cost of start-up in loaded code.
#   tools/count_mapped_libraries.sh [path/to/tarnek]   (default build/tarnek)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/common.sh"
program=${1:-$here/../build/tarnek}

install_missing xvfb xdotool
trap 'kill "${pid:-}" 2>/dev/null; stop_private_xvfb' EXIT
start_private_xvfb

"$program" >/dev/null 2>&1 &
pid=$!
# The window is mapped before its first picture; the first redraw is due 8 ms
# after the window exists, so a short settle after the map covers it.
xdotool search --sync --onlyvisible --name '^Untitled$' >/dev/null
sleep 0.5
count=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)
echo "shared libraries mapped at the first frame: $count"
if [[ ${VERBOSE:-0} == 1 ]]; then awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u; fi
