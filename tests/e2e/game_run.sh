#!/usr/bin/env bash
# The game itself on a real X server (Xvfb, started here), played with xdotool: the About
# box, a new game, a roll, a move chosen by the computer for the person, the computer's
# turn, a saved game, Exit; the settings written at exit; sound on the disk audio driver;
# and a second copy that raises the first and exits with 0.
# Usage: game_run.sh BINDIR OUTDIR — screenshots and files are left in OUTDIR.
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

# A copy of the installed files in a folder of its own: the settings go beside it.
game_copy "$bin" "$out/game"
printf '[Game]\nSound=YES\nMusic=YES\n' >"$out/game/WOPPLE.INI"

game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/audio.raw
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

source "$(dirname "$0")/game_windows.sh"
watch_maps || fail "no watch on the windows the server maps"
shot() { /usr/bin/import -window root "$out/$1.png"; }

(cd "$out" && exec "$out/game/wopple") &
game=$!
# Each step waits for what it needs; a game that ended waits for nothing more. The state
# read last (read_board) is what the step saw.
step() {
  wait_for "$1"' || ! kill -0 "$game" 2>/dev/null' || return 1
  kill -0 "$game" 2>/dev/null || eval "$1"
}
step 'box_ready "^Wopple\?$"' || fail "no About box with the keyboard"
shot 1-about
xdotool key Return   # About: OK
step 'box_ready "^New Game$"' || fail "no New Game box with the keyboard"
shot 2-new-game
xdotool key Return   # New Game: OK, a person against the computer
step board_ready || fail "the board did not get the keyboard back"
step person_to_roll || fail "the person is not to roll after New Game"

# Move for me, until the turn has passed (or a box came up): one stone at a time, and while
# a stone still slides or rests the item is refused with a beep, so it is asked again until
# the board shows the person's dice gone. The item is grayed once the turn has passed, and a
# menu left open on it would hold the computer's turn: Escape twice closes it (or beeps on
# the board).
play_for_me() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  while [ "$SECONDS" -lt "$deadline" ]; do
    xdotool key alt+g m Escape Escape
    wait_for 'read_board && ! shows_person_rolled' 3 && return 0
    kill -0 "$game" 2>/dev/null || return 1
  done
  return 1
}

# Logical client pixels to the screen: the window is enlarged by a whole factor.
wid=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$wid")"
scale=$((WIDTH / 480))
menu=$((HEIGHT - 256 * scale))
at() { echo "$((X + $1 * scale)) $((Y + menu + $2 * scale))"; }

# A roll, a move the computer chooses for the person, the computer's turn. A roll that
# cannot be used says so in a box (a window mapped) and passes the turn: the computer plays,
# and the person rolls again.
xdotool mousemove $(at 240 128)
moved=
for attempt in 1 2 3 4 5 6; do
  maps=$(maps_seen)
  xdotool click 1                           # roll
  step '[ "$(maps_seen)" -gt "$maps" ] || { read_board && shows_person_rolled; }' || fail "the click did not roll"
  [ "$attempt" = 1 ] && shot 3-rolled
  if [ "$(maps_seen)" = "$maps" ]; then
    play_for_me || fail "Move for me did not play the turn"
    # Played, unless a box came up meanwhile: the roll could not be used after all (or the
    # computer's could not, and the person just plays another turn).
    [ "$(maps_seen)" = "$maps" ] && moved=$attempt
  fi
  [ "$attempt" = 1 ] && shot 4-moved
  step person_to_roll || fail "the computer's turn did not end with the person to roll"
  [ -n "$moved" ] && break
done
[ -n "$moved" ] || fail "no roll of the person could be used in six turns"
shot 5-computer

xdotool key alt+g s                         # Save Game
step 'box_ready "^Save As$"' || fail "Save Game opened no box"
filebox=$(box_titled '^Save As$')
shot 6-save-box
xdotool type --delay 20 "$out/afternoon"
xdotool key Return
# A new file is asked about first: create it, yes, once the question has the keyboard.
step 'same_window "$(owned_box "$filebox")" "$(focus)" || board_ready' || fail "the save box did not answer"
[ -n "$(owned_box "$filebox")" ] && xdotool key Return
step board_ready || fail "the board did not get the keyboard back after the save"
step '[ "$(stat -c %s "$out/afternoon.sav" 2>/dev/null)" = 324 ]' || fail "no saved game of 324 bytes"

# A second copy raises the first and ends at once with 0.
SDL_DISKAUDIOFILE=$out/audio-second.raw timeout "$WAIT_SECONDS" "$out/game/wopple"
[ $? -eq 0 ] || fail "the second copy did not end with 0"

step board_ready || fail "the board does not have the keyboard after the second copy"
xdotool key alt+g e                         # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"

[ "$(stat -c %s "$out/afternoon.sav")" = 324 ] || fail "no saved game of 324 bytes"
"$out/game/wopple-cli" show "$out/afternoon.sav" >"$out/afternoon.txt" || fail "the saved game does not load"
# The dice decide how far the game got: at least a stone left home or a turn passed.
grep -q '^turn [1-9]' "$out/afternoon.txt" || ! grep -q '^home 12 12$' "$out/afternoon.txt" ||
  fail "the saved game shows nothing played"
for key in '\[Game\]' 'Board=1' 'Sound=YES' '\[Scores\]' 'PLAYER1=Nemo' 'SCORE1=000100' '\[MainWindow\]' 'WindowX='; do
  grep -q "$key" "$out/game/WOPPLE.INI" || fail "the settings file lacks $key"
done
# Something was heard: the disk driver's file holds samples other than silence.
[ -s "$out/audio.raw" ] || fail "no audio written"
od -An -tx1 -v "$out/audio.raw" | tr -s ' \n' '\n' | grep -qv '^00$\|^$' || fail "only silence was played"
echo "PASS: played, saved, quit; screenshots in $out"
