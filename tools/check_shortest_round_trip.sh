#!/bin/sh
# Every one of the 2^32 single-precision patterns: the text tarnek-plan
# writes for it in CSV and JSON reads back through TARNEK's entry check (as
# --from reads it) to the same bits. The suite tries a spread sample; this
# tries them all on every core (a few minutes).
#   tools/check_shortest_round_trip.sh [build dir]    (default build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target row_format_test >/dev/null
TARNEK_EVERY_SINGLE=1 exec "$build/tests/row_format_test" \
    --gtest_filter='RowFormatTest.EveryShortestTextReadsBackThroughTheEntryCheck'
