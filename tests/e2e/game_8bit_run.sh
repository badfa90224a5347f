#!/usr/bin/env bash
# The game on an 8-bit colour-mapped X screen (Xvfb at depth 8, started here): the colour
# warning shows, the game then plays on the low-colour board, and a second start shows its
# warning too and hands over to the first copy instead of hanging.
# Usage: game_8bit_run.sh BINDIR OUTDIR — screenshots are left in OUTDIR.
set -u
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"
source "$(dirname "$0")/../../scripts/xvfb.sh"
game_copy "$bin" "$out/game"
printf '[Game]\nBoard=1\nSound=NO\nMusic=NO\n' >"$out/game/WOPPLE.INI"

game=
second=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$second" ] && kill "$second" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
xvfb_start "$out/xvfb.log" 8 || fail "Xvfb did not start"
xdpyinfo | grep -q 'class:    PseudoColor' || fail "the screen is not colour-mapped"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

shot() { /usr/bin/import -window root "$out/$1.png"; }
# How many distinct colours a screenshot holds: a black screen has one.
colours() { convert "$out/$1.png" -format '%k' info:; }
wait_name() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" >/dev/null 2>&1
}

(cd "$out" && exec "$out/game/wopple") >"$out/game.log" 2>&1 &
game=$!
wait_name '^Error$' || fail "no colour warning"
sleep 1
shot 1-warning
[ "$(colours 1-warning)" -gt 4 ] || fail "the warning is not drawn ($(colours 1-warning) colours)"
xdotool key Return   # the warning: OK
wait_name '^Wopple\?$' || fail "no window after the warning"
sleep 1
xdotool key Return   # About: OK
sleep 1
xdotool key Return   # New Game: OK
sleep 1
shot 2-board
[ "$(colours 2-board)" -gt 16 ] || fail "the board is not drawn ($(colours 2-board) colours)"

# A second start: its own warning, then it raises the first copy and ends with 0.
"$out/game/wopple" >"$out/second.log" 2>&1 &
second=$!
for _ in $(seq 100); do [ "$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | wc -l)" -ge 1 ] && break; sleep 0.1; done
sleep 1
shot 3-second-warning
xdotool key Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second start hangs"
wait "$second"
status=$?
second=
[ "$status" -eq 0 ] || fail "the second copy ended with $status"

# Without a window manager nobody gives the focus back when the second copy's box goes: the
# keys go to the game's window as a player's click on it would send them.
main_window=$(xdotool search --onlyvisible --name '^Wopple\?$' 2>/dev/null | head -1)
[ -n "$main_window" ] && xdotool windowfocus --sync "$main_window" 2>/dev/null
xdotool key alt+g e   # Exit
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on Exit"
wait "$game"
game=
grep -q '^Board=0' "$out/game/WOPPLE.INI" || fail "not the low-colour board: $(grep Board "$out/game/WOPPLE.INI")"
echo "PASS: warning, low-colour board, second start; screenshots in $out"
