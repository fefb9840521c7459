#!/bin/sh
# Builds the libFuzzer target for the numeric entry check (entry_check_fuzz,
# in the clang preset's build-clang/) and runs it for a bounded time.
#   tools/run_fuzz.sh [seconds]     (default 60)
# Exits non-zero when the fuzzer finds a crash, undefined behaviour or a wrong
# value; the input that shows it is left in build-fuzz/ as crash-*.
# Needs the Debian packages clang and libclang-rt-14-dev.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"

mkdir -p "$out/corpus"
cd "$root"
cmake --preset clang >/dev/null
cmake --build --preset clang --target entry_check_fuzz >/dev/null

# New inputs go to build-fuzz/corpus; the committed seeds are only read.
exec "$root/build-clang/tests/fuzz/entry_check_fuzz" \
    -max_total_time="$seconds" -max_len=256 -use_value_profile=1 \
    -dict="$root/tests/fuzz/entry_check.dict" \
    -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/corpus" "$root/tests/fuzz/corpus/entry_check"
