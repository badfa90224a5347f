#!/usr/bin/env bash
# The window's network game on loopback: the time from a put-down on one side to the stone
# on the other's screen (median and 99th percentile, each way), and the window's CPU and
# memory while the other side says nothing. Runs the real-window test (tests/net/window.sh)
# with the computer host pausing PACE ms before each step, so that the window is idle when a
# move comes and the figure is the link's, not the queue of the slides'.
# usage: measure-net-window.sh [BUILD_DIR [PACE [MOVES]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
pace=${2:-2500}
moves=${3:-30}
out=$build/measure-net-window
echo "build: $build ($(grep -E '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" | cut -d= -f2)), load: $(cut -d' ' -f1-3 /proc/loadavg)"
WOPPLE_HOST_PACE=$pace WOPPLE_IDLE_SECONDS=10 WOPPLE_MOVES_AFTER=$moves WAIT_SECONDS=${WAIT_SECONDS:-180} \
  bash "$root/tests/net/window.sh" "$build/bin" "$root" "$out" | tail -1
echo "window while the other side is silent: $(cat "$out/idle.txt")"
python3 - "$out" <<'PY'
import re, statistics, sys
out = sys.argv[1]
# The host's events as it played them, with their moments (ms, steady clock).
events, last = [], None
for line in open(f"{out}/host.out"):
    if line.startswith("play "):
        last = line[5:].split()
    m = re.match(r"time (\d+) (\d+)", line)
    if m and last is not None:
        events.append((last, int(m.group(2))))
        last = None
# The window's: its put-downs and the host's moves it began to show (us, the same clock).
puts, shown = [], []
for line in open(f"{out}/times.log"):
    w = line.split()
    if w[0] in ("put", "shown"):
        (puts if w[0] == "put" else shown).append((w[1:5], int(w[5]) / 1000.0))
to_host, to_window = [], []
pi = si = 0
for ev, ms in events:
    if ev[0] != "move":
        continue
    if pi < len(puts) and puts[pi][0] == ev[1:]:
        to_host.append(ms - puts[pi][1])
        pi += 1
    elif si < len(shown) and shown[si][0] == ev[1:]:
        to_window.append(shown[si][1] - ms)
        si += 1
def report(name, xs):
    xs = sorted(xs)
    p99 = xs[min(len(xs) - 1, int(round(0.99 * (len(xs) - 1))))]
    print(f"{name}: {len(xs)} moves, median {statistics.median(xs):.1f} ms, 99th percentile {p99:.1f} ms, max {xs[-1]:.1f} ms")
report("window put-down -> host has it", to_host)
report("host put-down -> window shows it", to_window)
PY
