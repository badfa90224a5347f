#!/usr/bin/env bash
# Boxes on a real X server (Xvfb, started here): each box opens as a window of its own,
# takes the keyboard, keeps clicks from its owner and gives the focus back when it closes;
# the menu is worked with the keys. Usage: boxes_run.sh DEMO OUTDIR
set -u
demo=$1
out=$2
mkdir -p "$out"
rm -f "$out"/boxes-*.png "$out"/boxes.log

fail() {
  echo "FAIL: $*"
  [ -f "$out/boxes.log" ] && sed 's/^/  demo: /' "$out/boxes.log"
  exit 1
}

source "$(dirname "$0")/../../scripts/xvfb.sh"
demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null
xvfb_start "$out/boxes-xvfb.log" || fail "Xvfb did not start"

said() {
  local want=${2:-1}
  for _ in $(seq 200); do
    [ "$(grep -c -- "$1" "$out/boxes.log")" -ge "$want" ] && return 0
    sleep 0.05
  done
  return 1
}
focus_is() {
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

"$demo" 2 >"$out/boxes.log" 2>&1 &
demo_pid=$!
said '^ready' || fail "the demo did not start"
said '^focus 1' || fail "the main window did not get the focus"
main=$(xdotool search --sync --name '^Boxes Demo$' | head -1)
[ -n "$main" ] || fail "no main window"
focus_is "$main" || fail "the X focus is not on the main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$X my=$Y

# The New Game box: a window of its own, with the keyboard.
started=$(date +%s%N)
xdotool key F2
said '^box open' || fail "F2 opened no box"
box=$(xdotool search --sync --name '^New Game$' | head -1)
echo "the New Game box was a window $((($(date +%s%N) - started) / 1000000)) ms after F2"
[ -n "$box" ] && [ "$box" != "$main" ] || fail "the box is not a window of its own"
focus_is "$box" || fail "the box did not take the keyboard"
said '^focus 0' || fail "the main window was not told it lost the focus"
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$X" -gt "$mx" ] && [ "$Y" -gt "$my" ] || fail "the box is not placed over its owner's client area"
sleep 0.3
import -window root "$out/boxes-newgame.png"

# A click on the owner is refused while the box is up.
xdotool mousemove $((mx + 900)) $((my + 480)) click 1
sleep 0.3
grep -q '^click' "$out/boxes.log" && fail "a click reached the owner while the box was up"
focus_is "$box" || fail "the refused click took the keyboard from the box"

xdotool key Tab
xdotool type --delay 30 Zed
xdotool key Return
said '^newgame 1 Zed$' || fail "the box did not return what was typed"
said '^focus 1' 2 || fail "the main window did not get the focus back"
focus_is "$main" || fail "the X focus did not come back to the main window"

# The menu, from the keyboard.
xdotool key alt+g
sleep 0.2
import -window root "$out/boxes-menu.png"
xdotool key Down Return
said '^command 105$' || fail "Alt+G, Down, Enter did not choose Load Game"

# A message box: Escape is Cancel, and the focus comes back again.
xdotool key F3
question=$(xdotool search --sync --name '^Question$' | head -1)
[ -n "$question" ] || fail "F3 opened no message box"
focus_is "$question" || fail "the message box did not take the keyboard"
sleep 0.2
import -window root "$out/boxes-question.png"
xdotool key Escape
said '^answer 2$' || fail "Escape did not answer Cancel"
said '^focus 1' 3 || fail "no focus back after the message box"
focus_is "$main" || fail "the X focus did not come back after the message box"

xdotool key q
for _ in $(seq 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.05; done
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 0 ] || fail "the demo exited with $status"
echo "E2E: boxes open as windows, take the keyboard, refuse the owner and give the focus back"
