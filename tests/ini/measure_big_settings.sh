#!/usr/bin/env bash
# The game with a very large WOPPLE.INI, on a real window under a private Xvfb: launch to the
# first frame of the main window, and Exit to the end of the process (the settings are
# written at exit), with the peak memory; then whether every line of the file survived.
# Usage: tests/ini/measure_big_settings.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
megabytes=${2:-100}
runs=${3:-3}
bin=$build/bin
for p in wopple e2e_first_frame_probe.so; do
  [ -e "$bin/$p" ] || { echo "build first: make build ($p missing)" >&2; exit 1; }
done

work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/xvfb.sh"
prog=
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start /dev/null || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

mkdir -p "$work/game"
cp "$bin/wopple" "$bin"/*.WAV "$bin"/*.MID "$bin"/WOPPLE.HLP "$work/game/"

# The player's settings, then a section of notes of 64-byte lines up to the size asked for.
make_ini() {
  printf '[Game]\nBoard=1\nSound=NO\nMusic=NO\n[Scores]\nPLAYER1=Ann\nSCORE1=000900\n[Notes]\n'
  awk -v n=$((megabytes * 1024 * 1024 / 64)) 'BEGIN {
    for (i = 0; i < n; i++) printf "note%08d=a line the game does not read, kept as it is....\n", i }'
}
make_ini >"$work/big.ini"
lines=$(wc -l <"$work/big.ini")
echo "WOPPLE.INI: $(du -m "$work/big.ini" | cut -f1) MB, $lines lines"

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
starts=() exits=() peaks=()
for run in $(seq "$runs"); do
  cp "$work/big.ini" "$work/game/WOPPLE.INI"
  rm -f "$work/frames"
  start=$(date +%s%N)
  (cd "$work/game" && FIRST_FRAME_FILE=$work/frames LD_PRELOAD=$bin/e2e_first_frame_probe.so exec ./wopple) &
  prog=$!
  wid=$(timeout 60 xdotool search --sync --name '^Wopple\?$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  at=
  for _ in $(seq 6000); do
    at=$(awk -v s="${WIDTH}x${HEIGHT}" '$1 == s {print $2; exit}' "$work/frames" 2>/dev/null || true)
    [ -n "$at" ] && break
    sleep 0.01
  done
  starts+=("$(awk -v a="$at" -v s="$start" 'BEGIN {printf "%.0f", (a - s) / 1e6}')")
  sleep 1
  xdotool key Return; sleep 0.5   # About: OK
  xdotool key Return; sleep 1     # New Game: OK
  peaks+=("$(awk '/VmHWM/{printf "%.0f", $2 / 1024}' /proc/"$prog"/status)")
  t0=$(date +%s%N)
  xdotool key alt+g e             # Exit: the settings are written
  for _ in $(seq 60000); do kill -0 "$prog" 2>/dev/null || break; sleep 0.001; done
  t1=$(date +%s%N)
  wait "$prog" 2>/dev/null || true
  prog=
  exits+=("$(awk -v a="$t1" -v s="$t0" 'BEGIN {printf "%.0f", (a - s) / 1e6}')")
done

kept=$(grep -c '^note' "$work/game/WOPPLE.INI" || true)
echo "launch to first frame: $(printf '%s\n' "${starts[@]}" | median) ms (${starts[*]})"
echo "Exit to the end of the process: $(printf '%s\n' "${exits[@]}" | median) ms (${exits[*]})"
echo "peak memory: $(printf '%s\n' "${peaks[@]}" | median) MiB"
echo "note lines kept after the last exit: $kept of $((lines - 8))"
