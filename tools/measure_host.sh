#!/bin/bash
# Measures TARNEK's window as a user meets it, on a private Xvfb of its own:
#   - idle CPU at the first prompt over 30 s, per thread, the GL driver's
#     workers apart, in CPU-seconds of the process and in % of one core;
#   - the bare freeglut window's CPU per present (clear and swap, same mode):
#     the floor of a present;
#   - start to first correct picture against the bare window's map and first
#     picture, in alternating pairs, medians with min and max;
#   - XTEST key press to the echo in TARNEK's pixels at the first prompt.
# It ends with the figures as a Markdown table.
#
#   tools/measure_host.sh [build-dir]   (default: build; it must hold tarnek,
#                                        tools/host_timing, tools/minimal_glut_window)
#   IDLE_SECONDS, START_PAIRS and LATENCY_KEYS change the amounts (30, 21, 300).
#
# CPU figures come from the kernel's per-thread tick counts (utime + stime):
# CPU time the process used, whatever else runs on the machine; a loaded
# machine still makes each wake-up dearer, so the load average is shown too.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/common.sh"
build=$(cd "${1:-$here/../build}" && pwd)
tarnek="$build/tarnek"
timing="$build/tools/host_timing"
bare="$build/tools/minimal_glut_window"
for program in "$tarnek" "$timing" "$bare"; do
    [[ -x $program ]] || { echo "missing $program: build the project first" >&2; exit 2; }
done

idle_seconds=${IDLE_SECONDS:-30}
start_pairs=${START_PAIRS:-21}
latency_keys=${LATENCY_KEYS:-300}
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
cleanup() {
    [[ -n ${subject:-} ]] && kill "$subject" 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb
# The server must be ours, answer on DISPLAY, and hold no client window yet.
kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb is not running" >&2; exit 1; }
xdpyinfo >/dev/null 2>&1 || { echo "no X server answers on $DISPLAY" >&2; exit 1; }
root_tree=$(xwininfo -root -children)
if ! grep -q '^ *0 children' <<<"$root_tree"; then
    echo "the X server on $DISPLAY already has windows" >&2
    exit 1
fi
echo "Display $DISPLAY (private Xvfb, pid $XVFB_PID)"
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$here/.." rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"

load() { cut -d' ' -f1-3 /proc/loadavg; }
now() { date +%s.%N; }

# "tid name ticks" for every thread of process $1.
thread_ticks() {
    local task
    for task in /proc/"$1"/task/*; do
        # utime and stime are fields 14 and 15, counted after the name in
        # parentheses, which may itself hold spaces.
        echo "$(basename "$task") $(tr ' ' '_' <"$task/comm") $(sed 's/.*) //' "$task/stat" | awk '{ print $12 + $13 }')"
    done | sort
}

# Statistics of one number per line on stdin: "median min max p95 p99 count".
stats() {
    sort -g | awk '{ v[NR] = $1 }
        function rank(p) { r = int(NR * p); if (r < NR * p) r++; return v[r < 1 ? 1 : r] }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
              printf "%.1f %.1f %.1f %.1f %.1f %d\n", m, v[1], v[NR], rank(0.95), rank(0.99), NR }'
}

# --- Idle CPU at the first prompt -------------------------------------------
# Threads by name: the window thread is the process's first; TARNEK names
# its program, timer and supervisor threads; llvmpipe-* are the GL driver's
# workers; anything else the driver started is "other driver threads".
"$tarnek" >/dev/null 2>&1 &
subject=$!
sleep 3
load_before=$(load)
thread_ticks "$subject" >"$work/before.txt"
t0=$(now)
"$timing" presents "$idle_seconds" >"$work/presents.txt"
thread_ticks "$subject" >"$work/after.txt"
t1=$(now)
kill "$subject"
wait "$subject" 2>/dev/null || true
tarnek_pid=$subject
subject=
wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
tarnek_presents=$(cat "$work/presents.txt")
join "$work/before.txt" "$work/after.txt" | sort -n | awk -v wall="$wall" -v t="$ticks" \
    -v presents="$tarnek_presents" -v first="$tarnek_pid" '
    { d = $5 - $3
      if ($1 == first) name = "window thread"
      else if ($2 ~ /^llvmpipe/) name = "GL driver workers (llvmpipe)"
      else if ($2 == "program" || $2 == "timer" || $2 == "supervisor") name = $2 " thread"
      else name = "other driver threads"
      sum[name] += d; total += d; if (name ~ /GL|window/) gl += d }
    END {
      printf "Idle at the first prompt, %.1f s, %d presents (%.2f a second):\n", wall, presents, presents / wall
      n = split("window thread|program thread|timer thread|supervisor thread|GL driver workers (llvmpipe)|other driver threads", order, "|")
      for (i = 1; i <= n; ++i)
        printf "  %-30s %6.2f CPU-s  %5.2f %%\n", order[i], sum[order[i]] / t, 100 * sum[order[i]] / t / wall
      printf "  %-30s %6.2f CPU-s  %5.2f %%\n", "all threads", total / t, 100 * total / t / wall
      if (presents > 0) printf "  window thread and GL workers per present: %.1f ms (an upper bound: the window thread also polls)\n", 1000 * gl / t / presents
      printf "%.2f %.2f\n", 100 * total / t / wall, (presents > 0 ? 1000 * gl / t / presents : 0) > "/dev/stderr" }' \
    2>"$work/idle_summary.txt"
echo "  load average before/after: $load_before / $(load)"

# --- The bare window's cost per present --------------------------------------
"$bare" 4 >"$work/renderer.txt" 2>/dev/null &
subject=$!
sleep 3
before=$(thread_ticks "$subject" | awk '{ s += $3 } END { print s }')
"$timing" presents "$idle_seconds" >"$work/bare_presents.txt"
after=$(thread_ticks "$subject" | awk '{ s += $3 } END { print s }')
kill "$subject"
wait "$subject" 2>/dev/null || true
subject=
bare_presents=$(cat "$work/bare_presents.txt")
bare_ms=$(awk -v d=$((after - before)) -v t="$ticks" -v n="$bare_presents" 'BEGIN { printf "%.1f", (n > 0 ? 1000 * d / t / n : 0) }')
echo "GL renderer: $(head -1 "$work/renderer.txt")"
echo "Bare window (clear and swap, same mode): $bare_presents presents in $idle_seconds s, $bare_ms ms CPU per present (all threads)"

# --- Start-up ------------------------------------------------------------------
"$timing" startup "$tarnek" "$bare" "$start_pairs" >"$work/start.txt"
read -r tp_med tp_min tp_max _ <<<"$(awk '$1 == "program" { print $3 }' "$work/start.txt" | stats)"
read -r tm_med tm_min tm_max _ <<<"$(awk '$1 == "program" { print $2 }' "$work/start.txt" | stats)"
read -r bp_med bp_min bp_max _ <<<"$(awk '$1 == "bare" { print $3 }' "$work/start.txt" | stats)"
read -r bm_med bm_min bm_max _ <<<"$(awk '$1 == "bare" { print $2 }' "$work/start.txt" | stats)"
ratio=$(awk -v a="$tp_med" -v b="$bp_med" 'BEGIN { printf "%.2f", a / b }')
echo "Start-up, $start_pairs alternating pairs (median, min-max ms):"
echo "  TARNEK: mapped $tm_med ($tm_min-$tm_max), first correct picture $tp_med ($tp_min-$tp_max)"
echo "  bare window: mapped $bm_med ($bm_min-$bm_max), first picture $bp_med ($bp_min-$bp_max)"
echo "  TARNEK's first correct picture / the bare first picture: $ratio"

# --- Key press to echo -------------------------------------------------------
load_before=$(load)
"$timing" latency "$tarnek" "$latency_keys" >"$work/latency.txt"
read -r l_med l_min l_max l_p95 l_p99 l_count <<<"$(stats <"$work/latency.txt")"
echo "Key press to echo over $l_count keys: median $l_med ms, p95 $l_p95, p99 $l_p99, best $l_min, worst $l_max"
echo "  load average before/after: $load_before / $(load)"

read -r idle_total per_present <"$work/idle_summary.txt"
cat <<EOF

| measure | TARNEK | floor or peer | goal |
|---|---|---|---|
| idle CPU at a prompt, all threads | $idle_total % of one core ($tarnek_presents presents in $idle_seconds s, ≤ $per_present ms each) | bare window: $bare_ms ms per present | ≤ 6.5 % |
| start to first correct picture | $tp_med ms median ($tp_min–$tp_max) | bare window: mapped $bm_med ms, first picture $bp_med ms ($ratio×) | ≤ 1.1× |
| key press to echo in the window's pixels | median $l_med ms, p95 $l_p95, p99 $l_p99, worst $l_max | — | median ≤ 34 ms, p95 ≤ 55 ms |
EOF
