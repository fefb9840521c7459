#!/usr/bin/env bash
# Makes docs/finished-run.png: TARNEK after the worked example, taken from the
# real window under a private Xvfb. The result lines blink, so two pictures
# half a blink apart are taken and the one showing more (the larger) is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
answers='0.3 0.1 0.2 60 60 1 1'
mkdir -p docs
a=$(mktemp --suffix=.png) b=$(mktemp --suffix=.png)
ANSWERS="$answers" SETTLE=1 tools/screenshot.sh "$a" build/tarnek >/dev/null
ANSWERS="$answers" SETTLE=1.26 tools/screenshot.sh "$b" build/tarnek >/dev/null
if [ "$(stat -c %s "$a")" -ge "$(stat -c %s "$b")" ]; then mv "$a" docs/finished-run.png; rm -f "$b"
else mv "$b" docs/finished-run.png; rm -f "$a"; fi
echo docs/finished-run.png
