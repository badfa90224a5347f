#!/usr/bin/env bash
# The game on an 8-bit colour-mapped X screen (Xvfb at depth 8, started here): the colour
# warning shows, the game then plays on the low-colour board, and a second start shows its
# warning too and hands over to the first copy instead of hanging.
# Usage: game_8bit_run.sh BINDIR OUTDIR — screenshots are left in OUTDIR.
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"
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

source "$(dirname "$0")/game_windows.sh"
shot() { /usr/bin/import -window root "$out/$1.png"; }
# How many distinct colours a screenshot holds: a black screen has one.
colours() { convert "$out/$1.png" -format '%k' info:; }
# shown_with_colours NAME N: a screenshot NAME holds more than N colours.
shown_with_colours() { shot "$1" && [ "$(colours "$1")" -gt "$2" ]; }
# The shown window titled $1 that has the keyboard (the warning comes before any other).
named_ready() {
  local w
  for w in $(timeout 10 xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    same_window "$w" "$(focus)" && return 0
  done
  return 1
}

(cd "$out" && exec "$out/game/wopple") >"$out/game.log" 2>&1 &
game=$!
wait_for 'named_ready "^Error$"' || fail "no colour warning with the keyboard"
wait_for 'shown_with_colours 1-warning 4' || fail "the warning is not drawn ($(colours 1-warning) colours)"
xdotool key Return   # the warning: OK
wait_for 'box_ready "^Wopple\?$"' || fail "no About box with the keyboard after the warning"
xdotool key Return   # About: OK
wait_for 'box_ready "^New Game$"' || fail "no New Game box with the keyboard"
xdotool key Return   # New Game: OK
wait_for board_ready || fail "the board did not get the keyboard back"
wait_for 'shown_with_colours 2-board 16' || fail "the board is not drawn ($(colours 2-board) colours)"

# A second start: its own warning, then it raises the first copy and ends with 0.
"$out/game/wopple" >"$out/second.log" 2>&1 &
second=$!
wait_for 'named_ready "^Error$"' || fail "the second start shows no colour warning with the keyboard"
wait_for 'shown_with_colours 3-second-warning 4' || fail "the second warning is not drawn"
xdotool key Return
wait_for '! kill -0 "$second" 2>/dev/null' || fail "the second start hangs"
wait "$second"
status=$?
second=
[ "$status" -eq 0 ] || fail "the second copy ended with $status"

# Without a window manager nobody gives the focus back when the second copy's box goes: the
# keys go to the game's window as a player's click on it would send them.
main_window=$(xdotool search --onlyvisible --name '^Wopple\?$' 2>/dev/null | head -1)
[ -n "$main_window" ] && timeout "$WAIT_SECONDS" xdotool windowfocus --sync "$main_window" 2>/dev/null
xdotool key alt+g e   # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
game=
grep -q '^Board=0' "$out/game/WOPPLE.INI" || fail "not the low-colour board: $(grep Board "$out/game/WOPPLE.INI")"
echo "PASS: warning, low-colour board, second start; screenshots in $out"
