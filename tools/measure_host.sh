#!/bin/sh
# Measures the host on a private Xvfb: idle CPU at a prompt over 10 s (beside
# an idle xterm when there is one), start-up time from exec to the first
# picture (beside a freeglut program that only opens a window), and the
# latency from an XTEST key press to its echo.
#
#   tools/measure_host.sh [build-dir] [program-for-idle-and-start-up]
#
# The build dir must hold host_probe (cmake --build <dir> --target host_probe).
# The latency is always taken on the probe, which echoes what is typed.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
probe="$build/host_probe"
program="${2:-$probe}"
work=$(mktemp -d)
display=":$(( 90 + $$ % 100 ))"

g++ -std=c++20 -O2 -o "$work/host_timing" "$here/host_timing.cpp" -lX11 -lXtst
g++ -std=c++20 -O2 -o "$work/minimal_glut_window" "$here/minimal_glut_window.cpp" -lglut -lGL

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export DISPLAY="$display"
sleep 1

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that process $1 uses over 10 s, after 2 s to settle.
idle_cpu() {
    sleep 2
    before=$(cpu_ticks "$1")
    sleep 10
    after=$(cpu_ticks "$1")
    awk -v d=$((after - before)) -v t="$ticks" 'BEGIN { printf "%.2f", 100 * d / (10 * t) }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
worst() { sort -n | tail -1; }

# Ticks of every thread of process $1, one "tid name ticks" line each.
thread_ticks() {
    for task in /proc/"$1"/task/*; do
        echo "$(basename "$task") $(tr ' ' '_' <"$task/comm") $(awk '{ print $14 + $15 }' "$task/stat")"
    done | sort
}

"$program" >/dev/null 2>&1 &
subject=$!
sleep 2
thread_ticks "$subject" >"$work/threads_before.txt"
subject_cpu=$(idle_cpu "$subject")
thread_ticks "$subject" >"$work/threads_after.txt"
kill "$subject"; wait "$subject" 2>/dev/null || true
echo "idle CPU, $(basename "$program") at its prompt: $subject_cpu % of one core"
# The same 12 s split by thread: the GL driver's own workers apart.
join "$work/threads_before.txt" "$work/threads_after.txt" | awk -v t="$ticks" '
    { d = $5 - $3; if ($2 ~ /^llvmpipe/) gl += d; else if (d > 0) own[$1 " " $2] = d }
    END { for (k in own) printf "  thread %s: %.2f %%\n", k, 100 * own[k] / (12 * t);
          printf "  GL driver workers: %.2f %%\n", 100 * gl / (12 * t) }' | sort
if command -v xterm >/dev/null; then
    xterm -e sh -c 'sleep 30' &
    terminal=$!
    echo "idle CPU, xterm beside it: $(idle_cpu "$terminal") % of one core"
    kill "$terminal"; wait "$terminal" 2>/dev/null || true
else
    echo "idle CPU, xterm: not installed"
fi

"$work/host_timing" startup "$program" 9 >"$work/start.txt"
"$work/host_timing" startup "$work/minimal_glut_window" 9 >"$work/minimal.txt"
echo "start-up to first picture, $(basename "$program"): median $(median <"$work/start.txt") ms (9 runs)"
echo "start-up to first picture, minimal freeglut window: median $(median <"$work/minimal.txt") ms (9 runs)"

"$work/host_timing" latency "$probe" 50 >"$work/latency.txt"
echo "key to echo over $(wc -l <"$work/latency.txt") keys: median $(median <"$work/latency.txt") ms, worst $(worst <"$work/latency.txt") ms"
