#!/usr/bin/env bash
# Runs the Windows build under Wine: first every cross-built unit test program
# (build-windows/tests/*_test.exe), each once (a failure is a failure), then
# the end-to-end tests of tarnek.exe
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
[[ -f $build/tarnek.exe ]] || { log "no $build/tarnek.exe: run tools/build_windows.sh"; exit 1; }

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
    local failed=() count=0
    local started=$SECONDS
    local logs=$build/test-logs
    mkdir -p "$logs"
    # One wineserver for all of them instead of one per program.
    "$wineserver" -p
    for test in "$build"/tests/*_test.exe; do
        [[ -f $test ]] || continue
        count=$((count + 1))
        local log_file=$logs/$(basename "$test" .exe).log
        if ! "$wine" "$test" --gtest_brief=1 >"$log_file" 2>&1; then
            failed+=("$(basename "$test")")
            cat "$log_file"
        fi
    done
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    log "unit tests under Wine: $count programs, ${#failed[@]} failed ($((SECONDS - started)) s)"
    ((count > 0)) || { log "no test programs in $build/tests"; return 1; }
    ((${#failed[@]} == 0)) || { log "failed: ${failed[*]}"; return 1; }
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

start_private_xvfb || exit 1
prepare_prefix
status=0
run_unit_tests || status=1
stop_private_xvfb
unset DISPLAY
run_window_tests || status=1
exit $status
