#!/usr/bin/env bash
# The simulation's cross-platform check: the same seeds must give the same
# counts, critical values, truncation points and normal variates, bit for bit,
# in the Linux build and in the Windows build under Wine. Runs the engine's
# fingerprint program (design/simulation_fingerprint.cpp) in both
# and compares the two texts.
#
# Run tools/build_windows.sh and the default build first.
# Exit status: 0 when both print the same.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/common.sh"
build=${TARNEK_WINDOWS_BUILD:-$root/build-windows}
linux_build=${TARNEK_LINUX_BUILD:-$root/build}
linux_program=$linux_build/design/simulation_fingerprint
windows_program=$build/design/simulation_fingerprint.exe


[[ -x $linux_program ]] || { log "no $linux_program: build the default preset"; exit 1; }
[[ -f $windows_program ]] || { log "no $windows_program: run tools/build_windows.sh"; exit 1; }
wine=$(find_wine64) || { log "wine64 not found (tools/build_windows.sh installs it)"; exit 1; }
use_wine_prefix "$build"

linux_text=$("$linux_program")
# A console program needs no display; Wine's CR LF line ends are dropped.
windows_text=$(env -u DISPLAY "$wine" "$windows_program" | tr -d '\r')

if [[ $linux_text == "$windows_text" ]]; then
    log "Linux and Windows agree on $(wc -l <<<"$linux_text") lines"
    exit 0
fi
log "Linux and Windows differ:"
diff <(printf '%s\n' "$linux_text") <(printf '%s\n' "$windows_text") || true
exit 1
