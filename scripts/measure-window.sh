#!/usr/bin/env bash
# Side by side, in one run: a window of ours (the layer over SDL) and a bare SDL window
# showing the same picture, under a private Xvfb. Reports the time from launch to the
# first frame on the screen, the processor used while idle, and the resident memory.
# Also the length of one animation step of ours (a 32 x 32 transfer and PAUSE(8)).
# Usage: scripts/measure-window.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
idle=${3:-10}
ours=$build/bin/e2e_window_demo
bare=$build/bin/e2e_bare_window
[ -x "$ours" ] && [ -x "$bare" ] || { echo "build first: make build" >&2; exit 1; }

source "$(dirname "$0")/xvfb.sh"
trap 'xvfb_stop; wait 2>/dev/null' EXIT
xvfb_start /dev/null || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

log=$(mktemp)
# Nanoseconds every thread of a process has spent on a processor.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }

# One run: prints "first_frame_ms idle_cpu_percent rss_kib".
measure() {
  local prog=$1 with_idle=$2 start pid ready t0 t1 c0 c1 rss
  start=$(date +%s%N)
  "$prog" 2 >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1000); do grep -q '^ready ' "$log" && break; sleep 0.005; done
  ready=$(awk '/^ready /{print $2; exit}' "$log")
  local cpu=- mem=-
  if [ "$with_idle" = 1 ]; then
    sleep 1
    c0=$(cpu_ns "$pid"); t0=$(date +%s%N)
    sleep "$idle"
    c1=$(cpu_ns "$pid"); t1=$(date +%s%N)
    cpu=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN {printf "%.3f", 100 * c / t}')
    mem=$(awk '/VmRSS/{print $2}' /proc/"$pid"/status)
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v r="$ready" -v s="$start" -v c="$cpu" -v m="$mem" 'BEGIN {printf "%.1f %s %s\n", (r - s) / 1e6, c, m}'
}

report() {
  local name=$1 prog=$2 frames=() line
  for i in $(seq "$runs"); do
    line=$(measure "$prog" $([ "$i" = "$runs" ] && echo 1 || echo 0))
    frames+=("${line%% *}")
  done
  local sorted median
  sorted=$(printf '%s\n' "${frames[@]}" | sort -n)
  median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  read -r _ cpu mem <<<"$line"
  printf '%-22s %12s %14s %12s   (%s)\n' "$name" "$median" "$cpu" "$mem" "$(echo "$sorted" | tr '\n' ' ')"
}

printf '%-22s %12s %14s %12s   %s\n' "window" "first frame" "idle CPU %" "RSS KiB" "(each first-frame run, ms)"
printf '%-22s %12s %14s %12s\n' "" "median ms" "over ${idle}s" ""
report "ours (layer over SDL)" "$ours"
report "bare SDL" "$bare"
echo
echo "animation step of ours, 32 x 32 transfer + PAUSE(8), mean of 250: $("$ours" 2 animate | awk '/^step/{print $2, $3}')"
rm -f "$log"
