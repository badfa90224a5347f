#!/usr/bin/env bash
# The game itself on a real X server (Xvfb, started here), played with xdotool: the About
# box, a new game, a roll, a move chosen by the computer for the person, the computer's
# turn, a saved game, Exit; the settings written at exit; sound on the disk audio driver;
# and a second copy that raises the first and exits with 0.
# Usage: game_run.sh BINDIR OUTDIR — screenshots and files are left in OUTDIR.
set -u
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"

fail() {
  echo "FAIL: $*"
  exit 1
}

# A copy of the installed files in a folder of its own: the settings go beside it.
source "$(dirname "$0")/../../scripts/xvfb.sh"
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

shot() { /usr/bin/import -window root "$out/$1.png"; }

(cd "$out" && exec "$out/game/wopple") &
game=$!
wid=$(timeout 20 xdotool search --sync --name '^Wopple\?$' | head -1)
[ -n "$wid" ] || fail "no main window"
sleep 1
shot 1-about
xdotool key Return   # About: OK
sleep 1
shot 2-new-game
xdotool key Return   # New Game: OK, a person against the computer
sleep 1

# Logical client pixels to the screen: the window is enlarged by a whole factor.
eval "$(xdotool getwindowgeometry --shell "$wid")"
scale=$((WIDTH / 480))
menu=$((HEIGHT - 256 * scale))
at() { echo "$((X + $1 * scale)) $((Y + menu + $2 * scale))"; }

xdotool mousemove $(at 240 128) click 1   # roll
sleep 3
shot 3-rolled
xdotool key alt+g m                       # Move for me
sleep 3
shot 4-moved
sleep 12                                  # the computer's turn plays itself
shot 5-computer
xdotool key alt+g s                       # Save Game
sleep 2
shot 6-save-box
xdotool type --delay 20 "$out/afternoon"
sleep 0.5
xdotool key Return
sleep 1
xdotool key Return                        # create it: yes
sleep 1

# A second copy raises the first and ends at once with 0.
SDL_DISKAUDIOFILE=$out/audio-second.raw timeout 20 "$out/game/wopple"
[ $? -eq 0 ] || fail "the second copy did not end with 0"

xdotool key alt+g e                       # Exit
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on Exit"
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
