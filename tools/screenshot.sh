#!/usr/bin/env bash
# Takes a PNG of the program's window under a private Xvfb.
#
#   tools/screenshot.sh OUTPUT.png [PROGRAM [ARGUMENTS...]]
#
# PROGRAM defaults to build/tarnek. The picture is taken SETTLE seconds
# (default 1) after the window titled "Untitled" appears, or after the values
# in ANSWERS (separated by spaces) have been typed into it, each with Enter. Needs Xvfb, xwininfo
# (x11-utils), import (imagemagick) and, for ANSWERS, xdotool.
set -euo pipefail

output=${1:?usage: $0 OUTPUT.png [PROGRAM [ARGUMENTS...]]}
shift
if [ $# -eq 0 ]; then set -- "$(dirname "$0")/../build/tarnek"; fi
settle=${SETTLE:-1}

. "$(dirname "$0")/common.sh"
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  stop_private_xvfb
}
trap cleanup EXIT
start_private_xvfb

"$@" &
program=$!

window=
for _ in $(seq 300); do
  window=$(xwininfo -root -children 2>/dev/null | awk '/"Untitled"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled Untitled appeared" >&2; exit 1; }

if [ -n "${ANSWERS:-}" ]; then
  sleep 0.5
  xdotool windowfocus "$window"
  for answer in $ANSWERS; do
    xdotool type --delay 40 "$answer"
    xdotool key Return
  done
fi
sleep "$settle"
import -window "$window" "$output"
echo "$output"
