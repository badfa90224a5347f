#!/usr/bin/env bash
# The game on a real X server (Xvfb, started here) played with the keyboard alone through
# xdotool: the About box, a new game, a roll, a stone lifted and put down, the game saved
# and checked with wopple-cli; Ctrl+Plus and Ctrl+Minus change the real window's size by
# one factor; F11 covers the screen and F11 or Escape give the window back; the chosen
# factor is in the settings after Exit. The pointer rests outside the window throughout.
# Usage: keys_run.sh BINDIR OUTDIR — screenshots and files are left in OUTDIR.
set -u
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"

fail() {
  echo "FAIL: $*"
  exit 1
}

source "$(dirname "$0")/../../scripts/xvfb.sh"
game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\n[MainWindow]\nWindowX=0\nWindowY=0\nScale=1\n' >"$out/game/WOPPLE.INI"

game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

shot() { /usr/bin/import -window root "$out/$1.png"; }
size() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "${WIDTH}x${HEIGHT}"
}

xdotool mousemove 1279 1023   # out of the way, and never moved again
(cd "$out" && exec "$out/game/wopple") &
game=$!
wid=$(timeout 20 xdotool search --sync --name '^Wopple\?$' | head -1)
[ -n "$wid" ] || fail "no main window"
sleep 1
xdotool key Return   # About: OK
sleep 1
xdotool key Return   # New Game: OK, a person against the computer
sleep 1
[ "$(size)" = 480x276 ] || fail "the window is $(size), not 480 x 276 at factor 1"

# Roll, jump to a stone, lift it, jump to its first square, put it down, save. A roll
# that cannot be used passes the turn; then the computer plays and the person tries again.
moved=
for attempt in 1 2 3 4 5 6; do
  xdotool key space        # roll
  sleep 3
  xdotool key Tab space    # the side's first stone, lifted
  sleep 0.5
  [ "$attempt" = 1 ] && shot 1-lifted
  xdotool key Tab Return   # its first destination, put down
  sleep 1.5
  [ "$attempt" = 1 ] && shot 2-put-down
  xdotool key Escape       # should nothing have been put down
  sleep 0.5
  xdotool key alt+g s      # Save Game
  sleep 1.5
  xdotool type --delay 20 "$out/try$attempt.sav"
  sleep 0.3
  xdotool key Return
  sleep 1
  # A question (create it?) answers to Return; the main window would take it as a click.
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = 'Wopple?' ] || xdotool key Return
  sleep 1
  shot "save-$attempt"
  "$out/game/wopple-cli" show "$out/try$attempt.sav" >"$out/try$attempt.txt" || fail "the saved game $attempt does not load"
  if ! grep -q '^home 12 ' "$out/try$attempt.txt"; then
    moved=$attempt
    break
  fi
  sleep 12                 # the computer's turn
done
[ -n "$moved" ] || fail "no stone of the person left home in six turns"
grep -q '^ptype 0 1$' "$out/try$moved.txt" || fail "the saved game is not a person against the computer"

# The size keys, one factor at a time: 1 -> 2 -> 1 -> 2.
xdotool key ctrl+plus
sleep 1
[ "$(size)" = 960x552 ] || fail "Ctrl+Plus made the window $(size), not 960 x 552"
shot 3-factor-2
xdotool key ctrl+minus
sleep 1
[ "$(size)" = 480x276 ] || fail "Ctrl+Minus made the window $(size), not 480 x 276"
xdotool key ctrl+equal
sleep 1
[ "$(size)" = 960x552 ] || fail "Ctrl+= made the window $(size), not 960 x 552"

# Full screen, left with F11 and with Escape: the window comes back where it was.
size >/dev/null
place="$X,$Y"
for leave in F11 Escape; do
  xdotool key F11
  sleep 1.5
  [ "$(size)" = 1280x1024 ] || fail "F11 made the window $(size), not the whole screen"
  [ "$leave" = F11 ] && shot 4-full-screen
  xdotool key "$leave"
  sleep 1.5
  size >/dev/null
  [ "${WIDTH}x$HEIGHT" = 960x552 ] || fail "$leave left full screen at ${WIDTH}x$HEIGHT, not 960 x 552"
  [ "$X,$Y" = "$place" ] || fail "$leave left full screen at $X,$Y, not at $place"
done
shot 5-back

xdotool key alt+g e   # Exit
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
grep -q '^Scale=2' "$out/game/WOPPLE.INI" || fail "the settings do not hold Scale=2"
echo "PASS: played and saved with the keys, sizes stepped, full screen and back; screenshots in $out"
