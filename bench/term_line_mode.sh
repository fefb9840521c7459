#!/usr/bin/env bash
# tarnek-term's line mode at pipe speed: the worked example's seven answers
# (and the final key's line) piped into `tarnek-term --plain`, wall time per
# run from start to exit, over a number of runs; the median and the slowest
# are printed. The figures are for reading, not a test.
#   bench/term_line_mode.sh [path/to/tarnek-term] [runs]   (default build/, 50)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

term=${1:-build/tarnek-term}
runs=${2:-50}
answers=$'0.3\n0.1\n0.2\n60\n60\n1\n1\n\n'

# One run's wall time in milliseconds; the run must give the worked example.
run_ms() {
  local start=$EPOCHREALTIME out
  out=$(printf '%s' "$answers" | "$term" --plain)
  local end=$EPOCHREALTIME
  [[ $out == *"*** Estimated Power = .1809371 ***"* ]] || { echo "wrong result" >&2; exit 1; }
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'
}

times=()
for ((i = 0; i < runs; i++)); do times+=("$(run_ms)"); done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
  { t[NR] = $1 }
  END { printf "tarnek-term --plain, 7 answers piped: median %.1f ms, slowest %.1f ms over %d runs\n",
               t[int((NR + 1) / 2)], t[NR], runs }'
