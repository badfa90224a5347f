#!/usr/bin/env bash
# Boxes on a real X server (Xvfb, started here): each box opens as a window of its own,
# takes the keyboard, keeps clicks from its owner and gives the focus back when it closes;
# the menu is worked with the keys. Usage: boxes_run.sh DEMO OUTDIR
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
demo=$1
out=$2
mkdir -p "$out"
rm -f "$out"/boxes-*.png "$out"/boxes.log

fail() {
  echo "FAIL: $*"
  [ -f "$out/boxes.log" ] && sed 's/^/  demo: /' "$out/boxes.log"
  exit 1
}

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

# Waits until the demo has said something matching $1, $2 times (default once); a demo that
# ended says nothing more.
said_now() { [ "$(grep -c -- "$1" "$out/boxes.log" 2>/dev/null)" -ge "${2:-1}" ]; }
said() {
  local pattern=$1 count=${2:-1}
  wait_for 'said_now "$pattern" "$count" || ! kill -0 "$demo_pid" 2>/dev/null'
  said_now "$pattern" "$count"
}
focus_is() {
  local want=$1
  wait_for '[ "$(timeout 10 xdotool getwindowfocus 2>/dev/null)" = "$want" ]'
}
# The window titled $1, once there.
window_named() { timeout "$WAIT_SECONDS" xdotool search --sync --name "$1" | head -1; }

"$demo" 2 >"$out/boxes.log" 2>&1 &
demo_pid=$!
said '^ready' || fail "the demo did not start"
said '^focus 1' || fail "the main window did not get the focus"
main=$(window_named '^Boxes Demo$')
[ -n "$main" ] || fail "no main window"
focus_is "$main" || fail "the X focus is not on the main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$X my=$Y

# The New Game box: a window of its own, with the keyboard.
started=$(date +%s%N)
xdotool key F2
said '^box open' || fail "F2 opened no box"
box=$(window_named '^New Game$')
echo "the New Game box was a window $((($(date +%s%N) - started) / 1000000)) ms after F2"
[ -n "$box" ] && [ "$box" != "$main" ] || fail "the box is not a window of its own"
focus_is "$box" || fail "the box did not take the keyboard"
said '^focus 0' || fail "the main window was not told it lost the focus"
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$X" -gt "$mx" ] && [ "$Y" -gt "$my" ] || fail "the box is not placed over its owner's client area"
import -window root "$out/boxes-newgame.png"

# A click on the owner is refused while the box is up; the keys typed after it reach the
# box, and they come through the same queue behind the click: once the box has them, the
# click has been dealt with.
xdotool mousemove $((mx + 900)) $((my + 480)) click 1
focus_is "$box" || fail "the refused click took the keyboard from the box"

xdotool key Tab
xdotool type --delay 30 Zed
xdotool key Return
said '^newgame 1 Zed$' || fail "the box did not return what was typed"
grep -q '^click' "$out/boxes.log" && fail "a click reached the owner while the box was up"
said '^focus 1' 2 || fail "the main window did not get the focus back"
focus_is "$main" || fail "the X focus did not come back to the main window"

# The menu, from the keyboard: the Game menu drops down over the client area, in the
# menu's grey.
xdotool key alt+g
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_open() {
  import -window root "$out/boxes-menu.png" &&
    [ "$(convert "$out/boxes-menu.png" -format "%[pixel:p{$((X + 16)),$((Y + 110))}]" info:)" = "srgb(192,192,192)" ]
}
wait_for menu_open || fail "Alt+G dropped no menu down (window at $X,$Y)"
xdotool key Down Return
said '^command 105$' || fail "Alt+G, Down, Enter did not choose Load Game"

# A message box: Escape is Cancel, and the focus comes back again.
xdotool key F3
question=$(window_named '^Question$')
[ -n "$question" ] || fail "F3 opened no message box"
focus_is "$question" || fail "the message box did not take the keyboard"
import -window root "$out/boxes-question.png"
xdotool key Escape
said '^answer 2$' || fail "Escape did not answer Cancel"
said '^focus 1' 3 || fail "no focus back after the message box"
focus_is "$main" || fail "the X focus did not come back after the message box"

xdotool key q
wait_for '! kill -0 "$demo_pid" 2>/dev/null' || fail "the demo did not end on Q"
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 0 ] || fail "the demo exited with $status"
echo "E2E: boxes open as windows, take the keyboard, refuse the owner and give the focus back"
