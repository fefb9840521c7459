#!/usr/bin/env bash
# The planner's speed beside NumPy: `tarnek-plan table` of 1,000,000 rows as
# CSV to /dev/null on two cores, against the same model as vectorised NumPy in
# float32 on the same grid (bench/plan_table_numpy.py), best of three runs
# each; then `tarnek-plan n` over a 1000-row --from file. Both with
# --model-only: the model's columns, as NumPy computes them (the design's
# power takes about a millisecond a row).
#   bench/plan_table_vs_numpy.sh [--cores LIST] [path/to/tarnek-plan]
# The cores (a taskset list, "0,1" by default) come from --cores or
# TARNEK_BENCH_CORES, so that a run beside other work can pick idle ones.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
. tools/common.sh
install_missing python3-numpy

core_list=${TARNEK_BENCH_CORES:-0,1}
if [[ ${1:-} == --cores ]]; then core_list=$2; shift 2; fi
plan=${1:-build/tarnek-plan}
cores=(taskset -c "$core_list")
core_count=$(taskset -c "$core_list" nproc)
python=/usr/bin/python3  # Debian's, which has python3-numpy

# Ten values on each of six inputs: 10^6 rows. The NumPy side gets the same
# values as lists.
ranges=(.05:.5:.05 .1:.55:.05 0:.45:.05 20:200:20 20:200:20 .55:1:.05 1)
options=(--r1 --r2 --rxz --n1 --n2 --sd-sample --sd-population)
lists=(.05,.1,.15,.2,.25,.3,.35,.4,.45,.5 .1,.15,.2,.25,.3,.35,.4,.45,.5,.55
       0,.05,.1,.15,.2,.25,.3,.35,.4,.45 20,40,60,80,100,120,140,160,180,200
       20,40,60,80,100,120,140,160,180,200 .55,.6,.65,.7,.75,.8,.85,.9,.95,1 1)
table_args=(table --format csv --model-only)
for i in "${!options[@]}"; do table_args+=("${options[$i]}" "${ranges[$i]}"); done

seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null; awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'; }
best_of_three() {
  local times=() _
  for _ in 1 2 3; do times+=("$(seconds "$@")"); done
  printf '%s\n' "${times[@]}" | sort -g | head -1 | xargs printf '%.3f'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

rows=$("$plan" "${table_args[@]}" | wc -l)
echo "grid: $((rows - 1)) rows"
plan_time=$(best_of_three "${cores[@]}" "$plan" "${table_args[@]}")
numpy_time=$(best_of_three "${cores[@]}" "$python" bench/plan_table_numpy.py "${lists[@]}")
numpy_model_time=$(best_of_three "${cores[@]}" "$python" bench/plan_table_numpy.py --no-csv "${lists[@]}")
echo "tarnek-plan table, CSV to /dev/null, ${core_count} cores ($core_list): ${plan_time} s"
# CPU time (user and system, every thread) per row: the goal is 0.45 us.
cpu_seconds=$( { /usr/bin/time -f "%U %S" "${cores[@]}" "$plan" "${table_args[@]}" >/dev/null; } 2>&1 | awk '{ print $1 + $2 }')
echo "tarnek-plan table, CPU per row:                $(awk -v s="$cpu_seconds" -v r="$((rows - 1))" 'BEGIN { printf "%.2f", s / r * 1e6 }') us"
echo "NumPy float32, model and CSV to /dev/null:     ${numpy_time} s  (tarnek-plan $(ratio "$numpy_time" "$plan_time")x faster)"
echo "NumPy float32, model only, no CSV:             ${numpy_model_time} s"

# Digits: on a 10^4-row part of the grid, how many of NumPy's rows differ.
small_options=(--r1 .05:.5:.05 --r2 .1:.55:.05 --rxz 0:.45:.05 --n1 20:200:20 --n2 60 --sd-sample .8 --sd-population 1)
"$plan" table --format csv --model-only "${small_options[@]}" |
  "$python" bench/plan_table_numpy.py --compare "${lists[0]}" "${lists[1]}" "${lists[2]}" "${lists[3]}" 60 .8 1

# n over a 1000-row --from file.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$python" - "$folder/plans.csv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("r1,r2,rxz,sd_sample,target,by\n")
    for i in range(1000):
        r1 = (i % 7) / 20
        r2 = r1 + 0.1 + (i % 5) / 20
        f.write(f"{r1:g},{r2:g},{(i % 3) / 10:g},{1 - (i % 4) / 10:g},{0.7 + (i % 3) / 10:g},{'lower' if i % 2 else 'estimate'}\n")
PY
n_time=$(best_of_three "${cores[@]}" "$plan" n --from "$folder/plans.csv" --format csv --model-only)
unreached=$("$plan" n --from "$folder/plans.csv" --format csv --model-only 2>&1 >/dev/null | grep -c "not reached" || true)
echo "tarnek-plan n over a 1000-row --from file, ${core_count} cores: ${n_time} s (${unreached} rows not reached up to N = 100000)"
