#!/usr/bin/env bash
# The game against same-work floors, side by side in one run, under a private Xvfb and in a
# network namespace of its own (so the one-copy rule never meets a copy of another run on a
# shared machine). Each floor does the figure's work and nothing of ours (bench/floor.cpp):
#  - launch to the first frame of the main window, against a plain SDL program that opens a
#    window of that size, the same audio device and the same two fonts and draws with them;
#  - processor use waiting for a roll with music on (a short song, measured after its first
#    pass), against the plain program looping the same song's rendered samples as a WAV;
#  - the same with music off, against the plain program idling;
#  - the computer's moves (two computer players, music off) and the first game-over show,
#    against the plain program presenting its whole window at the rate the game presented
#    (counted by bench/present_probe.cpp);
#  - peak resident memory (VmHWM) of each;
#  - the New Game box's OK: wall and processor time, music on against music off
#    (wopple-bench-newgame, the whole program headless with the real mixer);
#  - wopple-cli simulate on one core against wopple-lean (bench/lean.cpp), a lean engine that
#    plays the very same games, and the instructions per game of both under callgrind.
# Runs alternate game and floor; figures are medians of RUNS (at least 5).
# Usage: scripts/measure-game.sh [BUILD_DIR] [RUNS] [SECONDS]; BUILD_DIR is build-release
# (`make release`, as packaged) unless given.
set -euo pipefail
if [ -z "${WOPPLE_MEASURE_NETNS:-}" ]; then
  export WOPPLE_MEASURE_NETNS=1
  exec unshare -n bash "$0" "$@"
fi
build=$(realpath "${1:-build-release}")
runs=${2:-5}
span=${3:-10}
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
bin=$build/bin
for p in wopple wopple-cli wopple-floor wopple-present-probe.so e2e_first_frame_probe.so wopple-gameover-show \
  wopple-bench-newgame wopple-render-song wopple-lean; do
  [ -e "$bin/$p" ] || { echo "build first: make release ($p missing)" >&2; exit 1; }
done

# The build measured, said with its figures: its type and whether it is optimised across
# files (figures of the everyday build are not comparable with those of the release build).
build_kind() {
  awk -F= '/^CMAKE_BUILD_TYPE:/ {t = $2} /^WOPPLE_LTO:/ {l = $2}
    END {printf "%s, link-time optimisation %s", t, (l == "ON" ? "on" : "off")}' "$1/CMakeCache.txt"
}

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
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The game in a folder of its own. Theme 1's song is replaced by a four-second one (an organ
# chord), so that its first pass is over soon; the floor loops that song's rendered samples.
mkdir -p "$work/game"
cp "$bin/wopple" "$bin"/*.WAV "$bin"/*.MID "$bin"/WOPPLE.HLP "$work/game/"
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x20'\
'\x00\xc0\x13\x00\x90\x3c\x64\x00\x90\x40\x64\x00\x90\x43\x64'\
'\x86\x00\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\xff\x2f\x00' >"$work/game/SONG1.MID"
"$bin/wopple-render-song" "$work/game/SONG1.MID" "$work/song.wav" >/dev/null

# Nanoseconds every thread of a process has spent on a processor.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
hwm() { awk '/VmHWM/{print $2}' /proc/"$1"/status; }
presents() { od -An -t u8 "$work/presents" 2>/dev/null | tr -d ' ' || echo 0; }
# Percent of one core used by PID (all its threads) over the next `span` seconds; also leaves in $work/rate the
# presents a second of the programs started with the present probe.
cpu_over() {
  local c0 t0 c1 t1 p0 p1
  c0=$(cpu_ns "$1"); t0=$(date +%s%N); p0=$(presents)
  sleep "$span"
  c1=$(cpu_ns "$1"); t1=$(date +%s%N); p1=$(presents)
  awk -v p=$((${p1:-0} - ${p0:-0})) -v t=$((t1 - t0)) 'BEGIN {printf "%.0f", p / (t / 1e9)}' >"$work/rate"
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN {printf "%.3f", 100 * c / t}'
}
# Milliseconds from launch (ns) to the first frame of a window WIDTHxHEIGHT in the probe's file.
first_frame() {
  local start=$1 size=$2 at=
  for _ in $(seq 400); do
    at=$(awk -v s="$size" '$1 == s {print $2; exit}' "$work/frames" 2>/dev/null)
    [ -n "$at" ] && break
    sleep 0.01
  done
  [ -n "$at" ] && awk -v a="$at" -v s="$start" 'BEGIN {printf "%.1f", (a - s) / 1e6}'
  return 0
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
declare -A got
add() { [ -n "$2" ] && got[$1]+="$2 "; return 0; }  # a figure that could not be taken is left out
probes="$bin/e2e_first_frame_probe.so $bin/wopple-present-probe.so"
launch() {  # PROGRAM ARGS...: started in the background with both probes; sets prog and start
  rm -f "$work/frames" "$work/presents"
  start=$(date +%s%N)
  FIRST_FRAME_FILE=$work/frames PRESENT_COUNTER_FILE=$work/presents LD_PRELOAD=$probes "$@" >/dev/null 2>&1 &
  prog=$!
}
stop() {
  kill "$prog" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$prog" 2>/dev/null || true
  wait "$prog" 2>/dev/null || true
  prog=
}
game() {  # MUSIC: the game started in its folder with these settings; sets wid and the geometry
  printf '[Game]\nBoard=1\nSound=YES\nMusic=%s\n' "$1" >"$work/game/WOPPLE.INI"
  cd "$work/game"
  launch ./wopple
  cd - >/dev/null
  wid=$(timeout 20 xdotool search --sync --name '^Wopple\?$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  main_w=$WIDTH main_h=$HEIGHT
}

for run in $(seq "$runs"); do
  # The game: About box, New Game box (a person against the computer), waiting for a roll.
  game YES
  add frame "$(first_frame "$start" "${main_w}x$main_h")"
  sleep 1
  xdotool key Return; sleep 0.5   # About: OK
  xdotool key Return              # New Game: OK
  sleep 6                         # the song's first pass (and its render) is over
  add music "$(cpu_over "$prog")"
  add music_mem "$(hwm "$prog")"
  xdotool key alt+o m; sleep 1    # Options, Music: off
  add quiet "$(cpu_over "$prog")"
  stop

  # Its floors: the first frame and the song's samples looped; idle.
  launch "$bin/wopple-floor" "$main_w" "$main_h" wav "$work/song.wav"
  add frame_floor "$(first_frame "$start" "${main_w}x$main_h")"
  sleep 1
  add music_floor "$(cpu_over "$prog")"
  add music_mem_floor "$(hwm "$prog")"
  stop
  launch "$bin/wopple-floor" "$main_w" "$main_h" idle
  sleep 1
  add quiet_floor "$(cpu_over "$prog")"
  add quiet_mem_floor "$(hwm "$prog")"
  stop

  # The computer's moves: two computer players, music off.
  game NO
  add frame "$(first_frame "$start" "${main_w}x$main_h")"
  sleep 1
  xdotool key Return; sleep 0.5   # About: OK
  for k in Tab Tab Down Return; do xdotool key "$k"; sleep 0.2; done   # player 1: Computer; OK
  sleep 0.3
  scale=$((WIDTH / 480)); menu=$((HEIGHT - 256 * scale))
  xdotool mousemove $((X + 240 * scale)) $((Y + menu + 128 * scale)) click 1
  sleep 1
  add computer "$(cpu_over "$prog")"
  computer_rate=$(cat "$work/rate")
  add computer_rate "$computer_rate"
  add computer_mem "$(hwm "$prog")"
  stop
  launch "$bin/wopple-floor" "$main_w" "$main_h" present "$computer_rate"
  add frame_floor "$(first_frame "$start" "${main_w}x$main_h")"
  sleep 1
  add computer_floor "$(cpu_over "$prog")"
  add computer_mem_floor "$(hwm "$prog")"
  stop

  # The first game-over show, in a program of ours that runs it on the game's drawing code.
  mkdir -p "$work/show"
  rm -f "$work/presents"
  PRESENT_COUNTER_FILE=$work/presents LD_PRELOAD=$bin/wopple-present-probe.so \
    "$bin/wopple-gameover-show" "$work/show" >"$work/show.log" 2>&1 &
  prog=$!
  for _ in $(seq 400); do grep -q '^show' "$work/show.log" && break; sleep 0.01; done
  sleep 0.5
  add show "$(cpu_over "$prog")"
  show_rate=$(cat "$work/rate")
  add show_rate "$show_rate"
  add show_mem "$(hwm "$prog")"
  stop
  launch "$bin/wopple-floor" "$main_w" "$main_h" present "$show_rate"
  sleep 1
  add show_floor "$(cpu_over "$prog")"
  add show_mem_floor "$(hwm "$prog")"
  stop
done

# The New Game box's OK, and the engine.
newgame=$("$bin/wopple-bench-newgame" "$runs")
on=$(grep '^music on' <<<"$newgame")
off=$(grep '^music off' <<<"$newgame")
field() { sed -n "s/.*$2 \([0-9.]*\) ms.*/\1/p" <<<"$1"; }
rate() { "$@" --games 2000 | awk '/^games_per_second/{printf "%.0f", $2}'; }
rates=() lean_rates=()
for _ in $(seq "$runs"); do
  rates+=("$(rate "$bin/wopple-cli" simulate --jobs 1)")
  lean_rates+=("$(rate "$bin/wopple-lean")")
done
simulate=$(printf '%s\n' "${rates[@]}" | median)
simulate_floor=$(printf '%s\n' "${lean_rates[@]}" | median)
instructions=
lean_instructions=
per_game() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" --games 200 2>&1 |
  awk '/Collected/ {printf "%.2f", $NF / 200 / 1e6}'; }
if command -v valgrind >/dev/null; then
  instructions=$(per_game "$bin/wopple-cli" simulate)
  lean_instructions=$(per_game "$bin/wopple-lean")
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

m() { printf '%s\n' ${got[$1]} | median; }
all() { echo "${got[$1]}" | sed 's/ $//'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
row() {  # WHAT PROJECT FLOOR UNIT [DETAIL]
  printf '| %s | %s %s | %s %s | %s |%s\n' "$1" "$2" "$4" "$3" "$4" "$(ratio "$2" "$3")" "${5:+ $5}"
}
echo "build $build: $(build_kind "$build")"
echo "main window ${main_w}x$main_h; $runs alternated runs, processor over ${span}s; medians"
echo "load average $load_before at the start, $load_after at the end; $(nproc) cores"
echo
echo "| What | Game | Floor | Ratio |"
echo "|---|---|---|---|"
row "Launch to the first frame of the main window" "$(m frame)" "$(m frame_floor)" ms
row "Waiting for a roll, music on (after the song's first pass)" "$(m music)" "$(m music_floor)" "%"
row "Waiting for a roll, music off" "$(m quiet)" "$(m quiet_floor)" "%"
row "The computer's moves, two computer players ($(m computer_rate) presents/s)" "$(m computer)" "$(m computer_floor)" "%"
row "Game-over show ($(m show_rate) presents/s)" "$(m show)" "$(m show_floor)" "%"
row "Peak memory, music on" "$(mib "$(m music_mem)")" "$(mib "$(m music_mem_floor)")" MiB
row "Peak memory, the computer's moves" "$(mib "$(m computer_mem)")" "$(mib "$(m computer_mem_floor)")" MiB
row "Peak memory, game-over show" "$(mib "$(m show_mem)")" "$(mib "$(m show_mem_floor)")" MiB
row "New Game OK: wall time (floor: music off)" "$(field "$on" wall)" "$(field "$off" wall)" ms
row "New Game OK: processor, the program's thread" "$(field "$on" thread)" "$(field "$off" thread)" ms
row "New Game OK: processor, the whole process" "$(field "$on" process)" "$(field "$off" process)" ms
# Games a second: here a ratio above 1 is the game ahead of its floor.
echo "| \`simulate --games 2000 --jobs 1\` (floor: \`wopple-lean\`) | $simulate games/s | $simulate_floor games/s | $(ratio "$simulate" "$simulate_floor") |"
[ -n "$instructions" ] && row "\`simulate\`: instructions per game (callgrind, 200 games)" "$instructions" "$lean_instructions" M
echo
for k in frame frame_floor music music_floor quiet quiet_floor computer computer_floor show show_floor; do
  printf '%-16s %s\n' "$k" "$(all "$k")"
done
printf '%-16s %s\n' simulate "${rates[*]}"
printf '%-16s %s\n' simulate_floor "${lean_rates[*]}"
