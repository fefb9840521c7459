#!/bin/sh
# Builds the libFuzzer targets (in the clang preset's build-clang/) and runs
# them side by side: the numeric entry check (entry_check_fuzz), the
# planner's value sets and --from CSV reader (value_set_fuzz, csv_input_fuzz)
# and the terminal's key decoder (key_decoder_fuzz).
#   tools/run_fuzz.sh             the suite's step: a fixed seed and a fixed
#                                 number of runs a target (about a minute), so
#                                 that every run tries the same inputs
#   tools/run_fuzz.sh SECONDS     each target for SECONDS with a fresh seed,
#                                 to look for new faults (e.g. 3600)
# Exits non-zero when a fuzzer finds a crash, undefined behaviour or a wrong
# value; the input that shows it is left in build-fuzz/ as crash-*, and each
# target's output is in build-fuzz/TARGET.log. A fault found goes into
# tests/fuzz/corpus/TARGET as a seed once it is fixed.
# Needs the Debian packages clang and libclang-rt-14-dev.
set -eu

seconds=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"

cd "$root"
cmake --preset clang >/dev/null
cmake --build --preset clang --target entry_check_fuzz value_set_fuzz csv_input_fuzz \
  key_decoder_fuzz >/dev/null

# fuzz TARGET MAX_LEN RUNS [OPTIONS...]: starts TARGET in the background
# (RUNS inputs, or SECONDS when given); new inputs go to build-fuzz/TARGET;
# the committed seeds in
# tests/fuzz/corpus/TARGET are only read.
pids=""
fuzz() {
  target=$1
  max_len=$2
  runs=$3
  shift 3
  if [ -n "$seconds" ]; then
    limit="-max_total_time=$seconds"
  else
    limit="-runs=$runs -seed=1"
  fi
  mkdir -p "$out/$target"
  "$root/build-clang/tests/fuzz/${target}_fuzz" \
    $limit -max_len="$max_len" -use_value_profile=1 "$@" \
    -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/$target" "$root/tests/fuzz/corpus/$target" >"$out/$target.log" 2>&1 &
  pids="$pids $target:$!"
}

# The suite's runs: about 40 s of one core each on the development machine.
fuzz entry_check 256 2000000 -dict="$root/tests/fuzz/entry_check.dict"
fuzz value_set 256 500000 -dict="$root/tests/fuzz/entry_check.dict"
fuzz csv_input 4096 500000
fuzz key_decoder 512 12000

failed=0
for entry in $pids; do
  target=${entry%%:*}
  if wait "${entry#*:}"; then
    echo "$target: $(grep -m1 'stat::number_of_executed_units' "$out/$target.log" | sed 's/.*: *//') runs, nothing found"
  else
    echo "$target: FAILED; the end of its output:"
    tail -n 40 "$out/$target.log"
    failed=1
  fi
done
exit $failed
