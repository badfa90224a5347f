#!/usr/bin/env bash
# Side by side, in one run: a window of ours (the layer over SDL, a picture and a text) and
# its same-work floor, a plain SDL window of that size that draws a text with the same font
# (wopple-floor ... text), under a private Xvfb and in a network namespace of its own. Runs
# alternate; reports medians of the time from launch to the first frame on the screen, the
# processor used while idle, and the resident memory. Also the length of one animation step
# of ours (a 32 x 32 transfer and PAUSE(8)).
# Usage: scripts/measure-window.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]; BUILD_DIR is
# build-release (`make release`, as packaged) unless given.
set -euo pipefail
if [ -z "${WOPPLE_MEASURE_NETNS:-}" ]; then
  export WOPPLE_MEASURE_NETNS=1
  exec unshare -n bash "$0" "$@"
fi
build=${1:-build-release}
runs=${2:-5}
idle=${3:-10}
ours=$build/bin/e2e_window_demo
bare=$build/bin/wopple-floor
[ -x "$ours" ] && [ -x "$bare" ] || { echo "build first: make release" >&2; exit 1; }

# The build measured, said with its figures: its type and whether it is optimised across
# files (figures of the everyday build are not comparable with those of the release build).
build_kind() {
  awk -F= '/^CMAKE_BUILD_TYPE:/ {t = $2} /^WOPPLE_LTO:/ {l = $2}
    END {printf "%s, link-time optimisation %s", t, (l == "ON" ? "on" : "off")}' "$1/CMakeCache.txt"
}

source "$(dirname "$0")/xvfb.sh"
trap 'xvfb_stop; wait 2>/dev/null' EXIT
xvfb_start /dev/null || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

log=$(mktemp)
# Nanoseconds every thread of a process has spent on a processor.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }

# One run of a command: prints "first_frame_ms idle_cpu_percent rss_kib".
measure() {
  local start pid ready t0 t1 c0 c1 cpu mem
  start=$(date +%s%N)
  "$@" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1000); do grep -q '^ready ' "$log" && break; sleep 0.005; done
  ready=$(awk '/^ready /{print $2; exit}' "$log")
  sleep 1
  c0=$(cpu_ns "$pid"); t0=$(date +%s%N)
  sleep "$idle"
  c1=$(cpu_ns "$pid"); t1=$(date +%s%N)
  cpu=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN {printf "%.3f", 100 * c / t}')
  mem=$(awk '/VmRSS/{print $2}' /proc/"$pid"/status)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  # A run whose first frame was not seen counts for its processor and memory only.
  awk -v r="$ready" -v s="$start" -v c="$cpu" -v m="$mem" 'BEGIN {
    if (r == "") printf "- %s %s\n", c, m; else printf "%.1f %s %s\n", (r - s) / 1e6, c, m }'
}

median() { grep -v '^-$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ours_runs=() floor_runs=()
for _ in $(seq "$runs"); do
  ours_runs+=("$(measure "$ours" 2)")
  floor_runs+=("$(measure "$bare" 960 512 text)")
done
report() {  # NAME RUN...
  local name=$1
  shift
  local col frame cpu mem
  frame=$(printf '%s\n' "$@" | awk '{print $1}' | median)
  cpu=$(printf '%s\n' "$@" | awk '{print $2}' | median)
  mem=$(printf '%s\n' "$@" | awk '{print $3}' | median)
  col=$(printf '%s\n' "$@" | awk '{print $1}' | sort -n | tr '\n' ' ')
  printf '%-22s %12s %14s %12s   (%s)\n' "$name" "$frame" "$cpu" "$mem" "$col"
}

echo "build $build: $(build_kind "$build")"
printf '%-22s %12s %14s %12s   %s\n' "window" "first frame" "idle CPU %" "RSS KiB" "(each first-frame run, ms)"
printf '%-22s %12s %14s %12s\n' "" "median ms" "over ${idle}s" "median"
report "ours (layer over SDL)" "${ours_runs[@]}"
report "floor (SDL + the font)" "${floor_runs[@]}"
echo
echo "animation step of ours, 32 x 32 transfer + PAUSE(8), mean of 250: $("$ours" 2 animate | awk '/^step/{print $2, $3}')"
rm -f "$log"
