#!/usr/bin/env bash
# The Monte Carlo engine against the same design vectorised in NumPy, side by
# side on two cores (taskset -c 0,1): 10,000 replications at N = 656
# (r1 .3, r2 .5, 328 per group), without and with range restriction (u = .6).
# Each side runs several times and its fastest run counts; NumPy's time is
# the simulation alone, without Python's start-up and imports.
#
# Needs the default build (build/bench/simulation_bench) and python3-numpy.
# Usage: bench/simulation_vs_numpy.sh [build folder]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
bench=$build/bench/simulation_bench
[[ -x $bench ]] || { echo "no $bench: build the default preset first" >&2; exit 1; }
# Debian's own Python, which has python3-numpy, whatever else is on PATH.
python=/usr/bin/python3
runs=5
cores=0,1

engine_ms() {  # u100 -> fastest wall time in ms on two threads
    taskset -c "$cores" "$bench" --benchmark_filter="u100:$1/threads:2/" \
        --benchmark_repetitions=$runs --benchmark_format=csv 2>/dev/null |
        awk -F, '/^"simulate_656/ && $0 !~ /_(mean|median|stddev|cv)"/ { t = $3 + 0; if (best == "" || t < best) best = t }
                 END { printf "%.1f", best }'
}

numpy_ms() {  # u -> fastest simulation time in ms, one process
    local best="" seconds
    for _ in $(seq 3); do
        seconds=$(OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 taskset -c "$cores" \
            "$python" "$root/bench/simulation_numpy.py" 0.3 0.5 0 328 328 "$1" 10000 | awk '{ print $3 }')
        best=$(awk -v a="$best" -v b="$seconds" 'BEGIN { if (a == "" || b < a) a = b; print a }')
    done
    awk -v s="$best" 'BEGIN { printf "%.1f", s * 1000 }'
}

printf '%-28s %12s %12s %8s\n' "10,000 reps, N = 656" "engine (ms)" "NumPy (ms)" "ratio"
for u in 1 0.6; do
    u100=$(awk -v u="$u" 'BEGIN { printf "%d", u * 100 + 0.5 }')
    ours=$(engine_ms "$u100")
    theirs=$(numpy_ms "$u")
    label="no range restriction"
    [[ $u == 1 ]] || label="range restriction u = $u"
    printf '%-28s %12s %12s %7.1fx\n' "$label" "$ours" "$theirs" \
        "$(awk -v a="$theirs" -v b="$ours" 'BEGIN { print a / b }')"
done
