#!/usr/bin/env bash
# The game against its floors, side by side in one run, under a private Xvfb:
#  - launch to the first frame of the main window (the About box is up at start), against a
#    bare SDL program opening a window of the same size and the same audio device;
#  - processor use while waiting for a roll, during the computer's turns (two computer
#    players), and during the first game-over show, against the bare program idling and
#    against it presenting as often as the game did (presents counted by the probe); the
#    peak resident memory (VmHWM) of each; and how often the program asks its one-copy
#    socket for a connection (accept4 calls a second, counted with strace when there);
#  - a carried stone's step against memcpy of the same bytes (Google Benchmark, headless);
#  - wopple-cli simulate --games 2000 on one core and on all.
# Medians of RUNS runs. Usage: scripts/measure-game.sh [BUILD_DIR] [RUNS] [SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
span=${3:-10}
bin=$build/bin
for p in wopple wopple-cli e2e_bare_window e2e_first_frame_probe.so wopple-gameover-show wopple-bench-step; do
  [ -e "$bin/$p" ] || { echo "build first: make build ($p missing)" >&2; exit 1; }
done

work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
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

# The game in a folder of its own, sound and music on, as a player would have it.
mkdir -p "$work/game"
cp "$bin/wopple" "$bin"/*.WAV "$bin"/*.MID "$bin"/WOPPLE.HLP "$work/game/"

tck=$(getconf CLK_TCK)
# Processor ticks (user + system) of a process; the name in /proc/PID/stat may hold spaces.
ticks() { sed 's/.*) //' /proc/"$1"/stat | awk '{print $12 + $13}'; }
hwm() { awk '/VmHWM/{print $2}' /proc/"$1"/status; }
# Percent of one core used by PID over the next `span` seconds.
cpu_over() {
  local c0 t0 c1 t1
  c0=$(ticks "$1"); t0=$(date +%s%N)
  sleep "$span"
  c1=$(ticks "$1"); t1=$(date +%s%N)
  awk -v c=$((c1 - c0)) -v k="$tck" -v t=$((t1 - t0)) 'BEGIN {printf "%.2f", 100 * c / k / (t / 1e9)}'
}
# Milliseconds from launch (ns) to the first frame of a window WIDTHxHEIGHT in the probe's file.
first_frame() {
  local start=$1 size=$2 file=$3 at=
  for _ in $(seq 400); do
    at=$(awk -v s="$size" '$1 == s {print $2; exit}' "$file" 2>/dev/null)
    [ -n "$at" ] && break
    sleep 0.01
  done
  awk -v a="$at" -v s="$start" 'BEGIN {printf "%.1f", (a - s) / 1e6}'
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
presents() { cat "$work/presents" 2>/dev/null || echo 0; }
# Processor over the span as cpu_over, and the presents a second meanwhile: "CPU RATE".
cpu_and_rate() {
  local p0 p1 c
  p0=$(presents)
  c=$(cpu_over "$1")
  p1=$(presents)
  echo "$c $(((p1 - p0) / span))"
}
# accept4 calls a second of PID over 3 s; "-" without strace.
accepts() {
  command -v strace >/dev/null || { echo -; return; }
  timeout -s INT 3 strace -f -c -e trace=accept4 -p "$1" -o "$work/strace" >/dev/null 2>&1 || true
  awk '$NF == "accept4" {n = $4} END {printf "%.0f", (n ? n : 0) / 3}' "$work/strace"
}
declare -A got
add() { got[$1]+="$2 "; }

for run in $(seq "$runs"); do
  # The game: About box, New Game box (a person against the computer), waiting for a roll.
  rm -f "$work/frames" "$work/game/WOPPLE.INI"
  printf '[Game]\nSound=YES\nMusic=YES\n' >"$work/game/WOPPLE.INI"
  start=$(date +%s%N)
  (cd "$work/game" && FIRST_FRAME_FILE=$work/frames LD_PRELOAD=$bin/e2e_first_frame_probe.so exec ./wopple) &
  prog=$!
  wid=$(timeout 20 xdotool search --sync --name '^Wopple\?$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  add game_frame "$(first_frame "$start" "${WIDTH}x${HEIGHT}" "$work/frames")"
  main_size=${WIDTH}x$HEIGHT
  sleep 1
  xdotool key Return; sleep 0.5   # About: OK
  xdotool key Return; sleep 1     # New Game: OK
  add game_wait "$(cpu_over "$prog")"
  add game_wait_mem "$(hwm "$prog")"
  xdotool key alt+o m; sleep 1   # Options, Music: off
  add game_wait_quiet "$(cpu_over "$prog")"
  kill "$prog"; wait "$prog" 2>/dev/null || true; prog=

  # Again, music off, with two computer players in the New Game box: the computer's turns,
  # one after another.
  rm -f "$work/frames" "$work/game/WOPPLE.INI"
  printf '[Game]\nSound=YES\nMusic=NO\n' >"$work/game/WOPPLE.INI"
  start=$(date +%s%N)
  rm -f "$work/presents"
  (cd "$work/game" && PRESENT_COUNT_FILE=$work/presents FIRST_FRAME_FILE=$work/frames LD_PRELOAD=$bin/e2e_first_frame_probe.so exec ./wopple) &
  prog=$!
  wid=$(timeout 20 xdotool search --sync --name '^Wopple\?$' | head -1)
  add game_frame "$(first_frame "$start" "$main_size" "$work/frames")"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  sleep 1
  xdotool key Return; sleep 0.5   # About: OK
  for k in Tab Tab Down Return; do xdotool key "$k"; sleep 0.2; done   # player 1: Computer; OK
  sleep 0.3
  scale=$((WIDTH / 480)); menu=$((HEIGHT - 256 * scale))
  xdotool mousemove $((X + 240 * scale)) $((Y + menu + 128 * scale)) click 1
  sleep 1
  read -r cpu rate <<<"$(cpu_and_rate "$prog")"
  add game_computer "$cpu"
  add game_computer_rate "$rate"
  add game_computer_mem "$(hwm "$prog")"
  add game_computer_accepts "$(accepts "$prog")"
  kill "$prog"; wait "$prog" 2>/dev/null || true; prog=

  # The first game-over show, in a program of ours that runs it on the game's drawing code.
  mkdir -p "$work/show"
  rm -f "$work/presents"
  PRESENT_COUNT_FILE=$work/presents LD_PRELOAD=$bin/e2e_first_frame_probe.so "$bin/wopple-gameover-show" "$work/show" >"$work/show.log" 2>&1 &
  prog=$!
  for _ in $(seq 400); do grep -q '^show' "$work/show.log" && break; sleep 0.01; done
  sleep 0.5
  read -r cpu rate <<<"$(cpu_and_rate "$prog")"
  add show "$cpu"
  add show_rate "$rate"
  add show_mem "$(hwm "$prog")"
  add show_accepts "$(accepts "$prog")"
  kill "$prog"; wait "$prog" 2>/dev/null || true; prog=

  # The floor: a bare SDL window of the main window's size, with the same audio device.
  rm -f "$work/frames"
  s=$((${main_size%x*} / 480))
  start=$(date +%s%N)
  FIRST_FRAME_FILE=$work/frames LD_PRELOAD=$bin/e2e_first_frame_probe.so "$bin/e2e_bare_window" "$s" audio \
    >/dev/null 2>&1 &
  prog=$!
  add bare_frame "$(first_frame "$start" "$((480 * s))x$((256 * s))" "$work/frames")"
  sleep 1
  add bare_idle "$(cpu_over "$prog")"
  add bare_mem "$(hwm "$prog")"
  kill "$prog"; wait "$prog" 2>/dev/null || true; prog=

  # The floor of an animation: the bare window presenting as often as the game did.
  for what in show game_computer; do
    r=$(printf '%s\n' ${got[${what}_rate]} | tail -1)
    "$bin/e2e_bare_window" "$s" audio "$r" >/dev/null 2>&1 &
    prog=$!
    sleep 1
    add "bare_${what}" "$(cpu_over "$prog")"
    kill "$prog" 2>/dev/null || true; wait "$prog" 2>/dev/null || true; prog=
  done
done

m() { printf '%s\n' ${got[$1]} | median; }
all() { echo "${got[$1]}" | sed 's/ $//'; }
echo "main window $main_size (scale $s), $runs runs, processor over ${span}s; medians (all runs)"
printf '%-44s %14s %12s\n' "" "value" "peak RSS KiB"
printf '%-44s %11s ms %12s   (%s)\n' "first frame: game's main window" "$(m game_frame)" "" "$(all game_frame)"
printf '%-44s %11s ms %12s   (%s)\n' "first frame: bare SDL window + audio" "$(m bare_frame)" "" "$(all bare_frame)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: game waiting for a roll (music on)" "$(m game_wait)" "$(m game_wait_mem)" "$(all game_wait)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: the same, music turned off" "$(m game_wait_quiet)" "" "$(all game_wait_quiet)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: game, computer turns (music off)" "$(m game_computer)" "$(m game_computer_mem)" "$(all game_computer)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: game-over show (PaintGameOver1)" "$(m show)" "$(m show_mem)" "$(all show)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: bare SDL window + audio, idle" "$(m bare_idle)" "$(m bare_mem)" "$(all bare_idle)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: bare, presenting as the show ($(m show_rate)/s)" "$(m bare_show)" "" "$(all bare_show)"
printf '%-44s %12s%% %12s   (%s)\n' "CPU: bare, presenting as the turns ($(m game_computer_rate)/s)" "$(m bare_game_computer)" "" "$(all bare_game_computer)"
printf '%-44s %12s/s %11s   (%s)\n' "accept4 calls: computer turns" "$(m game_computer_accepts)" "" "$(all game_computer_accepts)"
printf '%-44s %12s/s %11s   (%s)\n' "accept4 calls: game-over show" "$(m show_accepts)" "" "$(all show_accepts)"

echo
echo "a carried stone's step (headless), median of $((runs < 3 ? 3 : runs)) repetitions:"
"$bin/wopple-bench-step" --benchmark_repetitions="$((runs < 3 ? 3 : runs))" --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ {printf "  %-36s %10s %s\n", $1, $2, $3}'

echo
echo "wopple-cli simulate --games 2000, median of $runs runs:"
for jobs in 1 "$(nproc)"; do
  rates=()
  for _ in $(seq "$runs"); do
    rates+=("$("$bin/wopple-cli" simulate --games 2000 --jobs "$jobs" | awk "/^games_per_second/{printf \"%.0f\", \$2}")")
  done
  printf '  --jobs %-3s %8s games/s   (%s)\n' "$jobs" "$(printf '%s\n' "${rates[@]}" | median)" "${rates[*]}"
done
