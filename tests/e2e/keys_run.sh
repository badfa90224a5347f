#!/usr/bin/env bash
# The game on a real X server (Xvfb, started here) played with the keyboard alone through
# xdotool: the About box, a new game, a roll, a stone lifted and put down, the game saved
# and checked with wopple-cli; Ctrl+Plus and Ctrl+Minus change the real window's size by
# one factor; F11 covers the screen and F11 or Escape give the window back; the chosen
# factor is in the settings after Exit. The pointer rests outside the window throughout.
# Usage: keys_run.sh BINDIR OUTDIR — screenshots and files are left in OUTDIR.
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"

fail() {
  echo "FAIL: $*"
  if [ -n "${game:-}" ] && ! kill -0 "$game" 2>/dev/null; then
    wait "$game"
    echo "  the game had ended with status $?"
  fi
  exit 1
}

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

source "$(dirname "$0")/game_windows.sh"
watch_maps || fail "no watch on the windows the server maps"
shot() { /usr/bin/import -window root "$out/$1.png"; }
size() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "${WIDTH}x${HEIGHT}"
}

xdotool mousemove 1279 1023   # out of the way, and never moved again
(cd "$out" && exec "$out/game/wopple") &
game=$!
# Each step waits for what it needs; a game that ended waits for nothing more. The state
# read last (read_board) is what the step saw.
step() {
  wait_for "$1"' || ! kill -0 "$game" 2>/dev/null' || return 1
  kill -0 "$game" 2>/dev/null || eval "$1"
}
step 'box_ready "^Wopple\?$"' || fail "no About box with the keyboard"
xdotool key Return   # About: OK
step 'box_ready "^New Game$"' || fail "no New Game box with the keyboard"
xdotool key Return   # New Game: OK, a person against the computer
step board_ready || fail "the board did not get the keyboard back"
step person_to_roll || fail "the person is not to roll after New Game"
wid=$(main_window)
[ "$(size)" = 480x276 ] || fail "the window is $(size), not 480 x 276 at factor 1"

# save_as FILE AT_REST: Save Game, the name typed, a new file created. AT_REST 1: the person
# is to roll, and the game waits for them. Else a die of theirs was just spent, and the put
# may still pass the turn: the command is dropped during the computer's turn, and asked for
# again once the person is to roll.
save_as() {
  local file=$1 at_rest=$2 filebox
  while :; do
    xdotool key alt+g s
    [ "$at_rest" = 1 ] && break
    step '[ -n "$(box_titled "^Save As$")" ] || person_to_roll' || fail "Save Game opened no box"
    [ -n "$(box_titled '^Save As$')" ] && break
    at_rest=1
  done
  step 'box_ready "^Save As$"' || fail "Save Game opened no box with the keyboard"
  filebox=$(box_titled '^Save As$')
  xdotool type --delay 20 "$file"
  xdotool key Return
  # A new file is asked about first: create it, yes, once the question has the keyboard.
  step 'same_window "$(owned_box "$filebox")" "$(focus)" || board_ready' || fail "the save box did not answer"
  [ -n "$(owned_box "$filebox")" ] && xdotool key Return
  step board_ready || fail "the board did not get the keyboard back after the save"
  step '[ "$(stat -c %s "$file" 2>/dev/null)" = 324 ]' || fail "no saved game of 324 bytes in $file"
}

# Roll, jump to a stone, lift it, jump to its first square, put it down, save. A roll
# that cannot be used says so in a box (a window mapped) and passes the turn; then the
# computer plays and the person tries again. The keys after the roll queue behind it and
# are played in turn; the save waits until they have been: a die spent, or the turn passed
# and the person to roll again.
moved=
for attempt in 1 2 3 4 5 6; do
  maps=$(maps_seen)
  xdotool key space        # roll
  step '[ "$(maps_seen)" -gt "$maps" ] || { read_board && shows_person_rolled; }' || fail "Space did not roll"
  if [ "$(maps_seen)" = "$maps" ]; then
    xdotool key Tab space  # the side's first stone, lifted
    xdotool key Tab Return # its first destination, put down
    xdotool key Escape     # should nothing have been put down
    step 'read_board && { shows_die_spent || shows_person_to_roll; }' || fail "the stone was not put down"
    [ "$attempt" = 1 ] && shot 1-put-down
    save_as "$out/try$attempt.sav" "$(shows_person_to_roll && echo 1)"
    "$out/game/wopple-cli" show "$out/try$attempt.sav" >"$out/try$attempt.txt" || fail "the saved game $attempt does not load"
    if ! grep -q '^home 12 ' "$out/try$attempt.txt"; then
      moved=$attempt
      break
    fi
  fi
  step person_to_roll || fail "the computer's turn did not end with the person to roll"
done
[ -n "$moved" ] || fail "no stone of the person left home in six turns"
grep -q '^ptype 0 1$' "$out/try$moved.txt" || fail "the saved game is not a person against the computer"
# The sizes are tried with the game at rest, the person to move.
step 'read_board && { shows_person_to_roll || shows_person_rolled; }' || fail "the person is not to move"

# The size keys, one factor at a time: 1 -> 2 -> 1 -> 2.
sized() { local want=$1; wait_for '[ "$(size)" = "$want" ]'; }
xdotool key ctrl+plus
sized 960x552 || fail "Ctrl+Plus made the window $(size), not 960 x 552"
shot 3-factor-2
xdotool key ctrl+minus
sized 480x276 || fail "Ctrl+Minus made the window $(size), not 480 x 276"
xdotool key ctrl+equal
sized 960x552 || fail "Ctrl+= made the window $(size), not 960 x 552"

# Full screen, left with F11 and with Escape: the window comes back where it was.
size >/dev/null
place="$X,$Y"
for leave in F11 Escape; do
  xdotool key F11
  sized 1280x1024 || fail "F11 made the window $(size), not the whole screen"
  [ "$leave" = F11 ] && shot 4-full-screen
  xdotool key "$leave"
  back() { size >/dev/null && [ "${WIDTH}x$HEIGHT" = 960x552 ] && [ "$X,$Y" = "$place" ]; }
  wait_for back
  size >/dev/null
  [ "${WIDTH}x$HEIGHT" = 960x552 ] || fail "$leave left full screen at ${WIDTH}x$HEIGHT, not 960 x 552"
  [ "$X,$Y" = "$place" ] || fail "$leave left full screen at $X,$Y, not at $place"
done
shot 5-back

xdotool key alt+g e   # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
grep -q '^Scale=2' "$out/game/WOPPLE.INI" || fail "the settings do not hold Scale=2"
echo "PASS: played and saved with the keys, sizes stepped, full screen and back; screenshots in $out"
