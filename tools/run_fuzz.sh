#!/bin/sh
# Builds the libFuzzer targets (in the clang preset's build-clang/) and runs
# each for a bounded time: the numeric entry check (entry_check_fuzz), the
# planner's value sets and --from CSV reader (value_set_fuzz, csv_input_fuzz)
# and the terminal's key decoder (key_decoder_fuzz).
#   tools/run_fuzz.sh [seconds]     (default 60, for each target)
# The targets run side by side, so the step takes about [seconds] however
# many there are; each one's output is in build-fuzz/TARGET.log.
# Exits non-zero when a fuzzer finds a crash, undefined behaviour or a wrong
# value; the input that shows it is left in build-fuzz/ as crash-*.
# Needs the Debian packages clang and libclang-rt-14-dev.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"

cd "$root"
cmake --preset clang >/dev/null
cmake --build --preset clang --target entry_check_fuzz value_set_fuzz csv_input_fuzz \
  key_decoder_fuzz >/dev/null

# fuzz TARGET MAX_LEN [OPTIONS...]: starts TARGET in the background; new
# inputs go to build-fuzz/TARGET; the committed seeds in
# tests/fuzz/corpus/TARGET are only read.
pids=""
fuzz() {
  target=$1
  max_len=$2
  shift 2
  mkdir -p "$out/$target"
  "$root/build-clang/tests/fuzz/${target}_fuzz" \
    -max_total_time="$seconds" -max_len="$max_len" -use_value_profile=1 "$@" \
    -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/$target" "$root/tests/fuzz/corpus/$target" >"$out/$target.log" 2>&1 &
  pids="$pids $target:$!"
}

fuzz entry_check 256 -dict="$root/tests/fuzz/entry_check.dict"
fuzz value_set 256 -dict="$root/tests/fuzz/entry_check.dict"
fuzz csv_input 4096
fuzz key_decoder 512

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
