#!/usr/bin/env bash
# The Monte Carlo engine against the same design vectorised in NumPy, side by
# side on two cores (taskset -c 0,1; others from --cores LIST or
# TARNEK_BENCH_CORES, a list of two): 10,000 replications at N = 656
# (r1 .3, r2 .5, 328 per group), without and with range restriction (u = .6).
# Each side runs several times and its fastest run counts; NumPy's time is
# the simulation alone, without Python's start-up and imports.
#
# The engine's figure is the benchmark program's; the program's is the whole
# tarnek-plan simulate process with --threads 2 (start-up, model and output
# included).
#
# Needs the default build (build/bench/simulation_bench, build/tarnek-plan)
# and python3-numpy.
# Usage: bench/simulation_vs_numpy.sh [--cores LIST] [build folder]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cores=${TARNEK_BENCH_CORES:-0,1}
if [[ ${1:-} == --cores ]]; then cores=$2; shift 2; fi
build=${1:-$root/build}
bench=$build/bench/simulation_bench
plan=$build/tarnek-plan
[[ -x $bench && -x $plan ]] || { echo "no $bench or $plan: build the default preset" >&2; exit 1; }
# Debian's own Python, which has python3-numpy, whatever else is on PATH.
python=/usr/bin/python3
runs=5
[[ $(taskset -c "$cores" nproc) == 2 ]] || { echo "the cores $cores are not two: the engine's figure is on two threads" >&2; exit 1; }

engine_ms() {  # u100 -> fastest wall time in ms on two threads
    taskset -c "$cores" "$bench" --benchmark_filter="u100:$1/threads:2/" \
        --benchmark_repetitions=$runs --benchmark_format=csv 2>/dev/null |
        awk -F, '/^"simulate_656/ && $0 !~ /_(mean|median|stddev|cv)"/ { t = $3 + 0; if (best == "" || t < best) best = t }
                 END { printf "%.1f", best }'
}

program_ms() {  # u -> fastest wall time in ms of the whole program on two threads
    local best="" started ended ms
    for _ in $(seq $runs); do
        started=$(date +%s%N)
        taskset -c "$cores" "$plan" simulate --r1 .3 --r2 .5 --rxz 0 --n1 328 --n2 328 \
            --sd-sample "$1" --reps 10000 --seed 1 --threads 2 --format csv >/dev/null
        ended=$(date +%s%N)
        ms=$(( (ended - started) / 1000 ))
        if [[ -z $best || $ms -lt $best ]]; then best=$ms; fi
    done
    awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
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

printf '%-28s %12s %12s %12s %8s\n' "10,000 reps, N = 656" "engine (ms)" "program (ms)" "NumPy (ms)" "ratio"
for u in 1 0.6; do
    u100=$(awk -v u="$u" 'BEGIN { printf "%d", u * 100 + 0.5 }')
    ours=$(engine_ms "$u100")
    whole=$(program_ms "$u")
    theirs=$(numpy_ms "$u")
    label="no range restriction"
    [[ $u == 1 ]] || label="range restriction u = $u"
    # The ratio is NumPy's time over the whole program's.
    printf '%-28s %12s %12s %12s %7.1fx\n' "$label" "$ours" "$whole" "$theirs" \
        "$(awk -v a="$theirs" -v b="$whole" 'BEGIN { print a / b }')"
done
