#!/bin/bash
# Kills TARNEK's X server under it, many times, at three moments: while it
# waits at the first prompt, while it shows the error dialog, and while it
# waits for the final key. Every run must end by itself with status 1, once,
# and without a sanitizer report; the script prints how long each end took
# after the kill.
#   tools/stress_display_loss.sh [path/to/tarnek] [runs per moment]
#   (defaults: build/tarnek, 20; give build-asan-ubsan/tarnek for the ASan build)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/common.sh"
program=${1:-$here/../build/tarnek}
runs=${2:-20}
hang_limit_s=10

install_missing xvfb xdotool
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null; stop_private_xvfb; rm -rf "$work"' EXIT
# A sanitizer report would end with status 1 too; give it a status of its own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=86"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=86"

# Types one answer and Enter into the window through XTEST.
answer() {
    xdotool type --delay 20 -- "$1" && xdotool key --delay 20 Return
}

# Starts TARNEK on a fresh server and brings it to the moment; 0 when it got there.
bring_to() {
    local moment=$1 window value
    start_private_xvfb || return 1
    "$program" >/dev/null 2>"$work/stderr" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Untitled$' | head -1)
    [[ -n $window ]] || return 1
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.3  # the first prompt is printed before the window exists; let it settle
    [[ $moment == prompt ]] && return 0
    for value in "$([[ $moment == dialog ]] && echo -1 || echo 0.3)" 0.1 0.2 60 60 1 1; do
        answer "$value"
    done
    if [[ $moment == dialog ]]; then
        # xdotool does not match the dialog's UTF-8 name; xwininfo lists it.
        for ((tries = 0; tries < 1500; tries++)); do
            xwininfo -root -children | grep -q '"Unhandled Error' && return 0
            sleep 0.02
        done
        return 1
    fi
    sleep 0.5  # the results and the closing message
}

failures=0
for moment in prompt dialog final; do
    times=()
    for ((run = 1; run <= runs; run++)); do
        if ! bring_to "$moment"; then
            echo "$moment run $run: did not reach the moment" >&2
            failures=$((failures + 1))
            { kill -9 "$pid" && wait "$pid"; } 2>/dev/null
            stop_private_xvfb
            continue
        fi
        start=$(date +%s%N)
        { kill -9 "$XVFB_PID" && wait "$XVFB_PID"; } 2>/dev/null
        XVFB_PID=
        while kill -0 "$pid" 2>/dev/null; do
            (($(date +%s%N) - start > hang_limit_s * 1000000000)) && break
            sleep 0.005
        done
        elapsed_ms=$((($(date +%s%N) - start) / 1000000))
        if kill -0 "$pid" 2>/dev/null; then
            echo "$moment run $run: still running after ${hang_limit_s} s" >&2
            { kill -9 "$pid" && wait "$pid"; } 2>/dev/null
            failures=$((failures + 1))
            continue
        fi
        wait "$pid"
        status=$?
        if ((status != 1)) || grep -q -E 'Sanitizer|runtime error' "$work/stderr"; then
            echo "$moment run $run: status $status" >&2
            cat "$work/stderr" >&2
            failures=$((failures + 1))
        fi
        times+=("$elapsed_ms")
    done
    if ((${#times[@]} > 0)); then
        sorted=$(printf '%s\n' "${times[@]}" | sort -n)
        echo "$moment: ${#times[@]} of $runs ended; ms from kill to end:" \
            "min $(head -1 <<<"$sorted") median $(sed -n "$(((${#times[@]} + 1) / 2))p" <<<"$sorted")" \
            "max $(tail -1 <<<"$sorted")"
    fi
done
echo "failures: $failures"
((failures == 0))
