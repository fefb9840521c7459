#!/usr/bin/env bash
# The start-up cost of the console programs: the mean wall time of one run of
# the worked example, tarnek-plan's `power` and tarnek-term's line mode (its
# answers from a file), over many runs one after another. A run of /bin/true
# is shown beside them: what starting any process costs here, and the planner
# with cairo preloaded: what it cost when tarnek-plan linked cairo (the planner
# opens cairo only when `curve` draws).
#   tools/measure_startup.sh [build folder] [runs]   (default build-release, 500)
# Build the folder first (cmake --build --preset release).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/common.sh"
build=${1:-$root/build-release}
runs=${2:-500}
for program in tarnek-plan tarnek-term; do
    [[ -x $build/$program ]] || { log "no $build/$program (cmake --build --preset release)"; exit 1; }
done

answers=$(mktemp)
trap 'rm -f "$answers"' EXIT
printf '0.3\n0.1\n0.2\n60\n60\n1\n1\n\n' >"$answers"

# Prints the mean milliseconds of one run of the command after $1 ($1 runs).
mean_ms() {
    local count=$1 i started ended
    shift
    "$@" >/dev/null 2>&1 # warm the page cache
    started=$(date +%s%N)
    for ((i = 0; i < count; i++)); do "$@" >/dev/null 2>&1; done
    ended=$(date +%s%N)
    awk -v ns=$((ended - started)) -v n="$count" 'BEGIN { printf "%.2f", ns / n / 1e6 }'
}

plain_term() { "$build/tarnek-term" --plain <"$answers"; }

log "$runs runs each, $(nproc) processors, $(awk '{ print $1 }' /proc/loadavg) load"
log "/bin/true: $(mean_ms "$runs" /bin/true) ms"
log "tarnek-plan power (worked example): $(mean_ms "$runs" "$build/tarnek-plan" power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60) ms"
cairo=$(ldconfig -p | sed -n 's/^[[:space:]]*libcairo\.so\.2 (libc6,x86-64) => //p' | head -n 1)
if [[ -n $cairo ]]; then
    log "tarnek-plan power, cairo preloaded: $(LD_PRELOAD=$cairo mean_ms "$runs" "$build/tarnek-plan" power --r1 .3 --r2 .1 --rxz .2 --n1 60 --n2 60) ms"
fi
log "tarnek-term --plain (worked example): $(mean_ms "$runs" plain_term) ms"
