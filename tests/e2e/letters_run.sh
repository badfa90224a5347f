#!/usr/bin/env bash
# Letters beyond ASCII typed into the New Game box on a real X server (Xvfb, started here):
# "Zoë" typed by xdotool, é by its key name, and on a German keyboard layout (setxkbmap de)
# the keys Ä Ö Ü ß; a letter the game's text cannot hold (ł) beeps and stays out. The names
# are read back from a saved game with wopple-cli.
# Usage: letters_run.sh BINDIR OUTDIR — screenshots and files are left in OUTDIR.
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"

game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\n[MainWindow]\nWindowX=0\nWindowY=0\n' >"$out/game/WOPPLE.INI"

game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
shot() { /usr/bin/import -window root "$out/$1.png"; }
fail() {
  echo "FAIL: $*"
  shot failed 2>/dev/null
  [ -s "$out/game.log" ] && sed 's/^/  game: /' "$out/game.log"
  exit 1
}
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
# Only a beep can sound (no effects, no music): the disk driver's file shows whether one did.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/audio.raw
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null
# xdotool reads the text it types in the locale's encoding.
export LC_ALL=C.UTF-8

source "$(dirname "$0")/game_windows.sh"
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
sounded() { [ -s "$out/audio.raw" ] && od -An -tx1 -v "$out/audio.raw" | tr -s ' \n' '\n' | grep -qv '^00$\|^$'; }

(cd "$out" && exec "$out/game/wopple") >"$out/game.log" 2>&1 &
game=$!
# A key goes to the window that has the keyboard: each box is waited for until it has it.
wait_for 'box_ready "^Wopple\?$" || ! kill -0 "$game" 2>/dev/null'
box_ready '^Wopple\?$' ||
  fail "no About box with the keyboard (the game $(kill -0 "$game" 2>/dev/null && echo runs || echo ended))"
xdotool key Return   # About: OK
wait_for 'box_ready "^New Game$"' || fail "no New Game box with the keyboard"

# Player 1: the focus is on Tournament; Tab selects the name, and typing replaces it. The
# letters beyond ASCII get keys of their own first, as on a keyboard that has them: xdotool
# would map each onto a spare key for its one press and take it away again at once, and a
# game still behind in its queue looks the key up in the newest map it has read, where the
# letter is gone.
read -r -a spare <<<"$(xmodmap -pke | awk 'NF == 3 {print $2}' | tail -3 | tr '\n' ' ')"
[ "${#spare[@]}" = 3 ] || fail "no spare keys for the letters"
xmodmap -e "keycode ${spare[0]} = ediaeresis Ediaeresis" -e "keycode ${spare[1]} = eacute Eacute" \
  -e "keycode ${spare[2]} = lstroke Lstroke" || fail "xmodmap failed"
xdotool key Tab
xdotool type --delay 50 'Zoë'
xdotool key eacute
sounded && fail "a beep before any letter that cannot be typed"
xdotool key lstroke
wait_for sounded || fail "no beep for ł"

# Player 2, on a German keyboard: its own keys for the letters.
xdotool key Tab Tab
setxkbmap de || fail "setxkbmap de failed"
xdotool key --delay 50 Adiaeresis odiaeresis udiaeresis ssharp
shot 1-names-typed
xdotool key Return   # OK
wait_for '[ "$(shown "^New Game$")" -eq 0 ]' || fail "the New Game box did not close"
# The layout changes back only once the game has read the letters (the box closed after
# them): the X library looks a key up in the newest layout it has received, which may be
# newer than the key.
setxkbmap us
shot 2-board

xdotool key alt+g s   # Save Game
wait_for 'box_ready "^Save As$"' || fail "no Save As box with the keyboard"
filebox=$(box_titled '^Save As$')
xdotool type --delay 20 "$out/letters.sav"
xdotool key Return
wait_for 'same_window "$(owned_box "$filebox")" "$(focus)"' || fail "no question whether to create the file"
xdotool key Return    # Create the file: Yes
wait_for '[ "$(stat -c %s "$out/letters.sav" 2>/dev/null)" = 324 ]' || fail "no saved game"

"$out/game/wopple-cli" show "$out/letters.sav" >"$out/letters.txt" || fail "the saved game does not load"
iconv -f LATIN1 -t UTF-8 "$out/letters.txt" >"$out/letters-utf8.txt" || fail "the names are no Latin-1"
name0=$(sed -n 's/^name0 //p' "$out/letters-utf8.txt")
name1=$(sed -n 's/^name1 //p' "$out/letters-utf8.txt")
[ "$name0" = 'Zoëé' ] || fail "player 1 is \"$name0\", not \"Zoëé\""
[ "$name1" = 'Äöüß' ] || fail "player 2 is \"$name1\", not \"Äöüß\""

wait_for board_ready || fail "the board does not have the focus back"
xdotool key alt+g e   # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
echo "PASS: Zoëé and Äöüß typed, ł refused with a beep; screenshots in $out"
