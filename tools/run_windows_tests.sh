#!/usr/bin/env bash
# Runs the Windows build under Wine: first every cross-built unit test program
# (build-windows/tests/*_test.exe), each once (a failure is a failure), then
# tarnek-plan.exe and tarnek-term.exe end to end, then the end-to-end tests of
# tarnek.exe
# through the real-window harness (tests/windows_window_test.cpp, a Linux
# program built in the Linux build folder).
#
# Wine gets a prefix of its own in build-windows/wineprefix, made once, with
# the X11 driver's "Managed" setting off: without a window manager a managed
# window makes Wine wait two seconds every time one closes. The unit tests run
# on a private Xvfb; the end-to-end tests start their own.
#
# Run tools/build_windows.sh first. Exit status: 0 when everything passed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TARNEK_WINDOWS_BUILD:-$root/build-windows}
linux_build=${TARNEK_LINUX_BUILD:-$root/build}
jobs=${JOBS:-$(nproc)}


. "$root/tools/common.sh"
install_missing xvfb xauth
wine=$(find_wine64) || { log "wine64 not found (tools/build_windows.sh installs it)"; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)
for program in tarnek tarnek-plan tarnek-term; do
    [[ -f $build/$program.exe ]] || { log "no $build/$program.exe: run tools/build_windows.sh"; exit 1; }
done

use_wine_prefix "$build"

cleanup() {
    "$wineserver" -k 2>/dev/null || true
    stop_private_xvfb
}
trap cleanup EXIT

prepare_prefix() {
    [[ -f $WINEPREFIX/.tarnek-ready ]] && return
    local started=$SECONDS
    log "creating the Wine prefix"
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    "$wineserver" -w
    touch "$WINEPREFIX/.tarnek-ready"
    log "prefix ready ($((SECONDS - started)) s)"
}

run_unit_tests() {
    local failures=() count=0
    local started=$SECONDS
    local logs=$build/test-logs
    mkdir -p "$logs"
    # One wineserver for all of them instead of one per program.
    "$wineserver" -p
    for test in "$build"/tests/*_test.exe; do
        [[ -f $test ]] || continue
        count=$((count + 1))
        local log_file
        log_file=$logs/$(basename "$test" .exe).log
        if ! "$wine" "$test" --gtest_brief=1 >"$log_file" 2>&1; then
            failures+=("$(basename "$test")")
            cat "$log_file"
        fi
    done
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    log "unit tests under Wine: $count programs, ${#failures[@]} failed ($((SECONDS - started)) s)"
    ((count > 0)) || { log "no test programs in $build/tests"; return 1; }
    ((${#failures[@]} == 0)) || { log "failed: ${failures[*]}"; return 1; }
}

run_window_tests() {
    local started=$SECONDS
    local build_log=$build/test-logs/windows_window_test-build.log
    mkdir -p "$build/test-logs"
    if [[ ! -f $linux_build/CMakeCache.txt ]]; then
        cmake -S "$root" -B "$linux_build" -DTARNEK_BUILD_BENCHMARKS=OFF >"$build_log" 2>&1 ||
            { cat "$build_log"; return 1; }
    fi
    cmake --build "$linux_build" -j "$jobs" --target windows_window_test >>"$build_log" 2>&1 ||
        { cat "$build_log"; return 1; }
    # Functions called from a test of their status run without errexit.
    if ! TARNEK_WINDOWS_EXE=$build/tarnek.exe WINE=$wine \
        "$linux_build/tests/windows_window_test" --gtest_brief=1; then
        log "end-to-end tests of tarnek.exe: failed ($((SECONDS - started)) s)"
        return 1
    fi
    log "end-to-end tests of tarnek.exe: passed ($((SECONDS - started)) s)"
}

# tarnek-plan.exe and tarnek-term.exe end to end: every verb of the planner
# prints what the Linux build's tarnek-plan prints, to the last digit (also
# the design's Welch test, each output format and rows read from a CSV file;
# the power's first line is the worked example's), its curve is written as
# PNG, SVG and PDF, and tarnek-term.exe's line mode runs the worked example
# through a pipe. They are console programs and need no display.
run_console_programs() {
    local started=$SECONDS failed=0
    local build_log=$build/test-logs/tarnek-plan-build.log
    if [[ ! -f $linux_build/CMakeCache.txt ]]; then
        cmake -S "$root" -B "$linux_build" -DTARNEK_BUILD_BENCHMARKS=OFF >"$build_log" 2>&1 ||
            { cat "$build_log"; return 1; }
    fi
    cmake --build "$linux_build" -j "$jobs" --target tarnek-plan >>"$build_log" 2>&1 ||
        { cat "$build_log"; return 1; }
    # Standard output only: Wine's services, started by the first program,
    # keep its standard error open, which must not be a pipe read to its end.
    local errors=$build/test-logs/console-programs.log
    : >"$errors"
    on_windows() { env -u DISPLAY "$wine" "$@" 2>>"$errors" | tr -d '\r'; }
    local result="                *** Estimated Power = .1809371 ***"
    local inputs=(--r1 .3 --r2 .1 --rxz .2)
    local -a runs=(
        "power ${inputs[*]} --n1 60 --n2 60"
        "n ${inputs[*]} --target .8"
        "table ${inputs[*]} --n1 20:100:40 --n2 60 --format csv"
        "simulate ${inputs[*]} --n1 60 --n2 60 --reps 2000 --seed 7 --threads 2"
        "power ${inputs[*]} --n1 60 --n2 60 --test welch --sdy1 2 --format json"
        "table --r1 .3 --r2 .1:.3:.1 --rxz .2 --n1 60 --n2 60 --format markdown"
        "n --r1 .3 --r2 .5 --rxz 0 --target .8 --test welch --sided 1"
    )
    local run linux windows
    for run in "${runs[@]}"; do
        # shellcheck disable=SC2086 # each run is a word list
        linux=$("$linux_build/tarnek-plan" $run 2>/dev/null || true)
        # shellcheck disable=SC2086
        windows=$(on_windows "$build/tarnek-plan.exe" $run || true)
        if [[ $windows != "$linux" ]]; then
            log "tarnek-plan.exe $run differs from Linux:"
            diff <(printf '%s\n' "$linux") <(printf '%s\n' "$windows") || true
            failed=1
        fi
    done
    # Rows from standard input as a Windows editor saves them: CRLF line
    # ends, a quoted field with a comma, carried along, an &H integer.
    local rows=$build/test-logs/rows.csv
    printf 'r1,r2,n1,label\r\n.3,.1,60,"a, b"\r\n.5,.1,&H1E,c\r\n' >"$rows"
    local from=(power --from - --rxz .2 --n2 60 --format csv)
    linux=$("$linux_build/tarnek-plan" "${from[@]}" <"$rows" 2>/dev/null || true)
    windows=$(on_windows "$build/tarnek-plan.exe" "${from[@]}" <"$rows" || true)
    if [[ $windows != "$linux" ]]; then
        log "tarnek-plan.exe ${from[*]} differs from Linux:"
        diff <(printf '%s\n' "$linux") <(printf '%s\n' "$windows") || true
        failed=1
    fi
    windows=$(on_windows "$build/tarnek-plan.exe" power "${inputs[@]}" --n1 60 --n2 60)
    [[ ${windows%%$'\n'*} == "$result" ]] || { log "tarnek-plan.exe power: not the worked example"; failed=1; }
    # 4 x 2.5 inches: 800 x 500 pixels at 200 dpi, 288 x 180 points.
    local pictures=$build/test-logs/curve type
    local curve=(curve "${inputs[@]}" --n 20:200:20 --target .8 --width 4 --height 2.5 --dpi 200)
    mkdir -p "$pictures"
    for type in png svg pdf; do
        rm -f "$pictures/curve.$type"
        on_windows "$build/tarnek-plan.exe" "${curve[@]}" \
            --out "$(winepath_of "$pictures/curve.$type")" >/dev/null || true
    done
    [[ $(head -c 24 "$pictures/curve.png" 2>/dev/null | od -An -tx1 | tr -d ' \n') == \
        89504e470d0a1a0a0000000d4948445200000320000001f4 ]] ||
        { log "tarnek-plan.exe curve: no 800 x 500 PNG"; failed=1; }
    grep -q '<svg .* width="288pt" height="180pt"' "$pictures/curve.svg" 2>/dev/null ||
        { log "tarnek-plan.exe curve: no 288 x 180 pt SVG"; failed=1; }
    # The SVG's words (its title, axes and legend, with their subscripts and
    # Greek letters) are Linux's.
    "$linux_build/tarnek-plan" "${curve[@]}" --out "$pictures/linux.svg" >/dev/null 2>&1 || true
    local words=(sed -n -e 's/.*\(<title>.*<\/title>\).*/\1/p' -e 's/.*\(<desc>.*<\/desc>\).*/\1/p')
    [[ -s $pictures/curve.svg && $("${words[@]}" "$pictures/curve.svg") == "$("${words[@]}" "$pictures/linux.svg")" ]] ||
        { log "tarnek-plan.exe curve: no SVG with Linux's title and legend"; failed=1; }
    [[ $(head -c 5 "$pictures/curve.pdf" 2>/dev/null) == %PDF- ]] &&
        grep -aq '/MediaBox \[ 0 0 288 180 \]' "$pictures/curve.pdf" ||
        { log "tarnek-plan.exe curve: no 288 x 180 pt PDF"; failed=1; }

    local transcript
    transcript=$(printf '0.3\n0.1\n0.2\n60\n60\n1\n1\n\n' | on_windows "$build/tarnek-term.exe" || true)
    grep -qxF "$result" <<<"$transcript" ||
        { log "tarnek-term.exe line mode: not the worked example"; printf '%s\n' "$transcript"; failed=1; }
    if ((failed)); then
        log "end-to-end runs of tarnek-plan.exe and tarnek-term.exe: failed ($((SECONDS - started)) s)"
        return 1
    fi
    log "end-to-end runs of tarnek-plan.exe ($((${#runs[@]} + 1)) runs of its verbs like Linux, curve as PNG, SVG, PDF) and tarnek-term.exe: passed ($((SECONDS - started)) s)"
}

# The Windows path of a file of this machine (Wine's drive Z: is /).
winepath_of() { printf 'Z:%s\n' "${1//\//\\}"; }

start_private_xvfb || exit 1
prepare_prefix
status=0
run_unit_tests || status=1
stop_private_xvfb
unset DISPLAY
"$wineserver" -p
run_console_programs || status=1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
run_window_tests || status=1
exit $status
