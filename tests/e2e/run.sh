#!/usr/bin/env bash
# A window of ours on a real X server (Xvfb, started here): it shows a transfer through a
# palette, takes a click and a key, and a second copy raises it and exits with 0; then many
# windows in a row, each closed by a key, leave the program running.
# Usage: run.sh DEMO OUTDIR — screenshots and logs are left in OUTDIR.
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
demo=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

fail() {
  echo "FAIL: $*"
  [ -f "$out/demo.log" ] && sed 's/^/  demo: /' "$out/demo.log"
  exit 1
}

demo_pid=
other_pid=
cleanup() {
  for p in $demo_pid $other_pid; do kill "$p" 2>/dev/null; done
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT

# The disk audio driver writes what would be heard to a file: proof that a beep sounded.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/audio.raw
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"

# Waits until the demo has said something matching $1, $2 times (default once).
# A demo that ended says nothing more.
said_now() { [ "$(grep -c -- "$1" "$out/demo.log" 2>/dev/null)" -ge "${2:-1}" ]; }
said() {
  local pattern=$1 count=${2:-1}
  wait_for 'said_now "$pattern" "$count" || ! kill -0 "$demo_pid" 2>/dev/null'
  said_now "$pattern" "$count"
}

# The colour of a screen pixel as r,g,b.
pixel() {
  /usr/bin/convert "$out/$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1: pixel $2,$3 is $got, expected $4 ($5)"
}

rm -f "$out/audio.raw"
"$demo" 2 >"$out/demo.log" 2>&1 &
demo_pid=$!
said '^ready' || fail "no first frame"
said '^focus 1' || fail "the shown window did not get the focus"
wid=$(timeout "$WAIT_SECONDS" xdotool search --sync --name '^E2E Demo$' | head -1)
[ -n "$wid" ] || fail "no window titled E2E Demo"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 512 ] || fail "window is ${WIDTH}x$HEIGHT, expected 960x512 at scale 2"
# Client pixel (x, y) is the 2 x 2 block at X + 2x, Y + 2y.
at() { echo "$((X + 2 * $1 + 1)) $((Y + 2 * $2 + 1))"; }

# Said once the first frame is on the screen.
import -window root "$out/shown.png"
expect_pixel shown.png $(at 80 64) "255,0,0" "palette entry 10"
expect_pixel shown.png $(at 240 64) "0,255,0" "palette entry 11"
expect_pixel shown.png $(at 400 64) "0,0,255" "palette entry 12"
expect_pixel shown.png $(at 200 220) "40,40,40" "palette entry 13"
expect_pixel shown.png $(at 416 196) "0,0,0" "the black circle"

read -r cx cy <<<"$(at 100 50)"
xdotool mousemove "$cx" "$cy" click 1
said '^click 100 50$' || fail "the click did not arrive at client 100,50"
xdotool key F6
said '^key 117$' || fail "F6 did not arrive as virtual key 117"
xdotool key b
said '^key 66$' || fail "B did not arrive"
heard() { [ -s "$out/audio.raw" ] && [ "$(tr -d '\0' <"$out/audio.raw" | head -c 100 | wc -c)" -gt 0 ]; }
wait_for heard || fail "the beep made no sound"
# The click is said once its spot is on the screen.
import -window root "$out/clicked.png"
expect_pixel clicked.png $(at 100 50) "255,255,255" "the white spot drawn at the click"

# Another window takes the focus and covers part of ours; a second copy must raise ours.
xmessage -geometry +300+200 "another program" &
other_pid=$!
xm=$(timeout "$WAIT_SECONDS" xdotool search --sync --name '^xmessage$' | head -1)
# Only a window on the screen takes the focus: once it has it, it covers ours.
timeout "$WAIT_SECONDS" xdotool windowfocus --sync "$xm"
said '^focus 0' || fail "losing the focus was not reported"
import -window root "$out/covered.png"
[ "$(pixel covered.png 310 210)" != "255,0,0" ] || fail "the other window does not cover ours"

started=$(date +%s%N)
SDL_AUDIODRIVER=dummy timeout "$WAIT_SECONDS" "$demo" >"$out/second.log" 2>&1
status=$?
echo "the second copy took $((($(date +%s%N) - started) / 1000000)) ms"
[ "$status" = 0 ] || fail "the second copy exited with $status: $(cat "$out/second.log")"
grep -q "raised the first copy" "$out/second.log" || fail "second copy: $(cat "$out/second.log")"
said '^focus 1' 2 || fail "the first copy did not get the focus back"
[ "$(xdotool getwindowfocus)" = "$wid" ] || fail "the X focus is not on our window"
# On top once the server shows it there and the demo has painted what was covered.
on_top() { import -window root "$out/raised.png" && [ "$(pixel raised.png 310 210)" = "255,0,0" ]; }
wait_for on_top
expect_pixel raised.png 310 210 "255,0,0" "our window on top again"

xdotool key q
wait_for '! kill -0 "$demo_pid" 2>/dev/null' || fail "the demo did not end on Q"
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 0 ] || fail "the demo exited with $status"

# Windows in a row, each closed by the key that reaches it, as boxes are: SDL wakes its wait
# with an event sent to its newest window, which may be gone before the server reads it.
churns=200
"$demo" 1 churn "$churns" >"$out/demo.log" 2>&1 &
demo_pid=$!
for i in $(seq 0 $((churns - 1))); do
  said "^churn $i\$" || fail "window $i of the churn did not open"
  xdotool key x
done
said "^churned $churns\$" || fail "the churn did not end"
wait_for '! kill -0 "$demo_pid" 2>/dev/null' || fail "the churn demo did not end"
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 0 ] || fail "the churn demo exited with $status"
echo "E2E: window, transfer, click, key, second copy and $churns windows closed in a row all right"
