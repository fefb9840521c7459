#!/usr/bin/env bash
# How long `tarnek-plan n --by design` takes, by the size of the answer: best
# of five wall-clock runs of each question on one core, with its answer.
# The goal is under 100 ms for answers up to N = 10^6.
#   bench/plan_n_design.sh [path/to/tarnek-plan]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

plan=${1:-build/tarnek-plan}
core=(taskset -c "${TARNEK_BENCH_CORE:-0}")

questions=(
  "--r1 .3 --r2 .5 --rxz 0"
  "--r1 .3 --r2 .33 --rxz 0"
  "--r1 .3 --r2 .31 --rxz 0"
  "--r1 .3 --r2 .303 --rxz 0"
  "--r1 .3 --r2 .31 --rxz .3 --sd-sample .6 --share1 .2"
  "--r1 .3 --r2 .31 --rxz .3 --sd-sample .6 --share1 .2 --sdy2 1.2 --test welch"
  "--r1 .3 --r2 .302 --rxz .3 --sd-sample .6 --share1 .2 --sdy2 1.01 --test welch"
)

milliseconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || [[ $? == 3 ]]
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

echo "| question (target .8) | answer N | best of 5, ms |"
echo "|---|---|---|"
for question in "${questions[@]}"; do
  read -ra options <<<"$question"
  command=("${core[@]}" "$plan" n "${options[@]}" --target .8 --max-n 16777216)
  answer=$("${command[@]}" --format csv 2>/dev/null | tail -1 | cut -d, -f"$("${command[@]}" --format csv 2>/dev/null | head -1 | tr , '\n' | grep -nx n | cut -d: -f1)")
  times=()
  for _ in 1 2 3 4 5; do times+=("$(milliseconds "${command[@]}")"); done
  best=$(printf '%s\n' "${times[@]}" | sort -g | head -1)
  echo "| $question | $answer | $best |"
done
