#!/usr/bin/env bash
# The game's window plays a network game against `wopple-cli online` through a real
# Prosody on 127.0.0.1 (scripts/server.sh), on a real X server (Xvfb) driven with xdotool:
# the window joins with `wopple --join CODE`, plays some turns (rolls by a click, moves by
# Move for me), the server is stopped and started again mid-game, the game goes on, and
# Exit gives it up. Both sides must end with the same game (the same running hash), the
# record must verify, and every move the window put down must be in it once.
# usage: window.sh BINDIR SOURCE_DIR OUTDIR
# scripts/measure-net-window.sh runs it with WOPPLE_HOST_PACE (ms before each of the host's
# steps, so that the window is idle when a move comes) and WOPPLE_IDLE_SECONDS (the host
# stopped that long mid-game while the window's CPU is read); the outputs stay in OUTDIR.
set -u
bin=$1
root=$2
out=$(realpath -m "$3")
if [ -z "${WOPPLE_IN_NETNS:-}" ] && [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  exec env WOPPLE_IN_NETNS=1 unshare -n bash "$0" "$@"
fi
if [ -n "${WOPPLE_IN_NETNS:-}" ]; then
  ip link set lo up
  port=5222
else
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi
rm -rf "$out"
mkdir -p "$out/game"
chmod 755 "$out"

source "$root/scripts/xvfb.sh"
game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\n[Network]\nServer=localhost:%s\n' "$port" >"$out/game/WOPPLE.INI"

game= host= server_pid=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$host" ] && kill "$host" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$out"/host.out "$out"/times.log "$out"/game.log "$out"/server/prosody.log; do
    [ -f "$f" ] && { echo "== $f"; tail -15 "$f"; }
  done
  /usr/bin/import -window root "$out/failed.png" 2>/dev/null
  exit 1
}
count() {  # PATTERN FILE: lines of FILE matching PATTERN, 0 without the file
  local n
  n=$(grep -c -- "$1" "$2" 2>/dev/null)
  echo "${n:-0}"
}

start_server() {  # N: the Nth start, as the log counts them
  bash "$root/scripts/server.sh" "$port" "$out/server" >>"$out/server.out" 2>&1 &
  server_pid=$!
  wait_for '[ "$(count "Activated service '"'c2s'"' on" "$out/server/prosody.log")" -ge '"$1"' ]' ||
    fail "Prosody did not start"
}
start_server 1

# The computer hosts, with a pause before each of its steps so that the window shows them.
"$bin/wopple-cli" online --host --server "localhost:$port" --pace "${WOPPLE_HOST_PACE:-150}" --times --record "$out/host.rec" \
  >"$out/host.out" 2>&1 &
host=$!
wait_for 'grep -q "^code " "$out/host.out" || ! kill -0 "$host" 2>/dev/null' && grep -q '^code ' "$out/host.out" ||
  fail "the host shows no code"
code=$(sed -n 's/^code //p' "$out/host.out")

xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null
source "$root/tests/e2e/game_windows.sh"
(cd "$out" && exec env WOPPLE_NET_TIMES="$out/times.log" "$out/game/wopple" --join "$code") >"$out/game.log" 2>&1 &
game=$!
step() {
  wait_for "$1"' || ! kill -0 "$game" 2>/dev/null' "${2:-$WAIT_SECONDS}" || return 1
  kill -0 "$game" 2>/dev/null || fail "the game ended"
}
step 'box_ready "^Wopple\?$"' || fail "no About box with the keyboard"
xdotool key Return
step board_ready || fail "the board did not get the keyboard"
step 'grep -q "^play hello 1 " "$out/host.out"' || fail "the window never reached the host"

wid=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$wid")"
scale=$((WIDTH / 480))
xdotool mousemove $((X + 240 * scale)) $((Y + HEIGHT - 128 * scale))

# The person plays: a click rolls when it is the person's turn (it beeps otherwise, or
# lifts a stone, which the right button puts back), Move for me plays a move while the
# person has dice (or beeps). Each round waits for what it
# leads to: a new line of the game at the host.
events() { count '^play ' "$out/host.out"; }
moves_by_window() { count '^put ' "$out/times.log"; }
play_until() {  # PUTS: until the window has put down that many stones
  local deadline=$((SECONDS + 4 * WAIT_SECONDS)) seen
  while [ "$(moves_by_window)" -lt "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    kill -0 "$game" 2>/dev/null || return 1
    seen=$(events)
    # The right button puts back a stone the click lifted instead of rolling.
    xdotool click 1 click 3
    xdotool key alt+g m Escape Escape
    wait_for '[ "$(events)" -gt '"$seen"' ]' 3
  done
}
play_until 4 || fail "the window did not play four moves"
/usr/bin/import -window root "$out/1-before-cut.png"
if [ -n "${WOPPLE_IDLE_SECONDS:-}" ]; then
  # The other side says nothing for a while: what does the window cost meanwhile?
  kill -STOP "$host"
  t0=$(awk '{print $14 + $15}' "/proc/$game/stat")
  sleep "$WOPPLE_IDLE_SECONDS"
  t1=$(awk '{print $14 + $15}' "/proc/$game/stat")
  kill -CONT "$host"
  echo "cpu $(( (t1 - t0) * 1000 / $(getconf CLK_TCK) )) ms in $WOPPLE_IDLE_SECONDS s," \
    "memory $(awk '/VmRSS/ {print $2 " kB"}' "/proc/$game/status")" >"$out/idle.txt"
fi

# The server goes away mid-game and comes back.
kill "$server_pid"
wait "$server_pid" 2>/dev/null
server_pid=
puts=$(count '^put ' "$out/times.log")
start_server 2
step 'grep -q "^link back in the room$" "$out/host.out"' || fail "the host never came back to the room"
play_until $((puts + ${WOPPLE_MOVES_AFTER:-4})) || fail "the game did not go on after the restart"
/usr/bin/import -window root "$out/2-after-cut.png"
step board_ready || fail "the board does not have the keyboard"

# Exit gives the game up; the host wins and ends.
xdotool key alt+g e
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
wait_for '! kill -0 "$host" 2>/dev/null' || fail "the host did not end"
wait "$host" || fail "the host ended with $?"
host=
grep -q '^winner 0$' "$out/host.out" || fail "the host did not win by the window's giving up"

"$bin/wopple-cli" verify "$out/host.rec" || fail "the record does not verify"
# The same game on both sides: the window's last hash is the record's.
window_end=$(sed -n 's/^end [0-9]* //p' "$out/times.log")
record_end=$(sed -n 's/^hash //p' "$out/host.rec")
[ -n "$window_end" ] && [ "$window_end" = "$record_end" ] || fail "the window ended with $window_end, the record $record_end"
# Each move the window put down is a side-1 move of the record, once, in order.
grep '^put ' "$out/times.log" | cut -d' ' -f2-5 >"$out/puts.txt"
python3 - "$out/host.rec" "$out/puts.txt" <<'EOF' || fail "the window's moves and the record's differ"
import sys
# Each put comes, in order, among the record's moves (the hashes above say the rest).
rec = [l.split() for l in open(sys.argv[1]) if l.startswith("move ")]
puts = [l.split() for l in open(sys.argv[2]) if l.strip()]
i = 0
for p in puts:
    while i < len(rec) and rec[i][1:] != p:
        i += 1
    if i == len(rec):
        sys.exit(f"put {p} is not in the record after the moves before it")
    i += 1
EOF
[ "$(count '^put ' "$out/times.log")" -ge 8 ] || fail "fewer than eight moves by the window"
echo "PASS: $(count '^put ' "$out/times.log") moves by the window, $(count '^shown ' "$out/times.log") shown from the host, through a server restart"
