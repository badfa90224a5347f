#!/usr/bin/env bash
# The game under a real window manager (openbox, on an Xvfb started here), with settings
# left by a larger screen (a scale and a position that do not fit): the window opens wholly
# on the screen and carries the game's icon; each box is a modal dialog transient for the
# main window and stays above it, also when the board is clicked or another program's
# window was in front, and when a second copy asks for the game; the focus comes back to
# the board when a box closes.
# Usage: game_wm_run.sh BINDIR OUTDIR — screenshots and logs are left in OUTDIR.
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"

game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\n[MainWindow]\nWindowX=30000\nWindowY=30000\nScale=35\n' >"$out/game/WOPPLE.INI"

game=
other=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$other" ] && kill "$other" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
shot() { /usr/bin/import -window root "$out/$1.png"; }
fail() {
  echo "FAIL: $*"
  shot failed 2>/dev/null
  exit 1
}
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
wm_start "$out/openbox.log" || fail "openbox did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

source "$(dirname "$0")/game_windows.sh"
hex() { printf '0x%x' "$1"; }
active() { timeout 10 xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
# True when window $1 lies above window $2 in the window manager's stacking order.
above() {
  local list a=-1 b=-1 i=0 w
  list=$(timeout 10 xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  for w in $list; do
    [ "$((w))" = "$(($1))" ] && a=$i
    [ "$((w))" = "$(($2))" ] && b=$i
    i=$((i + 1))
  done
  [ "$a" -ge 0 ] && [ "$b" -ge 0 ] && [ "$a" -gt "$b" ]
}
box_is_dialog_of() {
  local box=$1 main=$2
  [ "$(($(owner_of "$box")))" = "$(($main))" ] || fail "box $(hex "$box") is not transient for the main window"
  xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "the box is not a dialog"
  xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the box is not modal"
}

(cd "$out" && exec "$out/game/wopple") >"$out/game.log" 2>&1 &
game=$!
wait_for '[ -n "$(main_window)" ] && [ -n "$(box_window)" ]' || fail "no main window and About box (the game ended: $(kill -0 $game 2>/dev/null && echo no || echo yes))"
main=$(main_window)
about=$(box_window)
shot 1-about

# Wholly on the screen with its frame, at a scale that fits.
on_screen() {
  local x y w h e
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
  read -r -a e <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  [ "${#e[@]}" -eq 4 ] || fail "no frame round $2"
  [ $((x - e[0])) -ge 0 ] && [ $((y - e[2])) -ge 0 ] && [ $((x + w + e[1])) -le 1280 ] && [ $((y + h + e[3])) -le 1024 ] ||
    fail "$2 is not wholly on the screen: $x,$y ${w}x$h, frame ${e[*]}"
}
on_screen "$main" "the main window"
on_screen "$about" "the About box"
# Where to click: xdotool's own geometry counts the frame in.
X=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
WIDTH=$(xwininfo -id "$main" | sed -n 's/.*Width: *//p')
HEIGHT=$(xwininfo -id "$main" | sed -n 's/.*Height: *//p')
scale=$((WIDTH / 480))
[ "$scale" -eq 2 ] || fail "scale $scale, not the largest that fits (2)"

# The icon, enlarged like the window: width and height lead the property.
icon=$(xprop -id "$main" -notype 32c _NET_WM_ICON | head -c 200)
echo "$icon" | grep -q "= $((32 * scale)), $((32 * scale)), " || fail "no window icon: $icon"

box_is_dialog_of "$about" "$main"
above "$about" "$main" || fail "the About box is below the board"
wait_for '[ "$(($(active)))" = "$((about))" ]' || fail "the About box does not have the focus"

# Another program comes to the front; a click on the board brings the box back above it.
"$bin/e2e_bare_window" 1 >/dev/null 2>&1 &
other=$!
bare=$(timeout "$WAIT_SECONDS" xdotool search --sync --onlyvisible --name '^Bare SDL$' | head -1)
[ -n "$bare" ] || fail "no other program's window"
timeout "$WAIT_SECONDS" xdotool windowactivate --sync "$bare" 2>/dev/null
xdotool windowmove "$bare" "$X" "$Y"
wait_for 'above "$bare" "$main"' || fail "the other window did not come to the front"
shot 2-other-in-front
# The board raised by hand over the other window, then clicked: the click gives the box
# the focus, and the box stays above the board.
xdotool windowraise "$main"
wait_for 'above "$main" "$bare"' || fail "the board could not be raised over the other window"
xdotool mousemove "$((X + 10))" "$((Y + HEIGHT - 10))" click 1
wait_for '[ "$(($(active)))" = "$((about))" ]' || fail "a click on the board did not give its box the focus"
above "$about" "$main" || fail "the box dropped behind the board after a click on the board"

# A second copy asks for the game: the box comes forward, above the board and the other window.
timeout "$WAIT_SECONDS" xdotool windowactivate --sync "$bare" 2>/dev/null
wait_for 'above "$bare" "$about"' || fail "the other window did not come to the front again"
timeout "$WAIT_SECONDS" "$out/game/wopple" >"$out/second.log" 2>&1
[ $? -eq 0 ] || fail "the second copy did not end with 0"
wait_for 'above "$about" "$bare"' || fail "the second copy did not bring the box to the front"
above "$about" "$main" || fail "the second copy raised the board over its box"
wait_for '[ "$(($(active)))" = "$((about))" ]' || fail "the box does not have the focus after the second copy"
shot 3-second-copy

# OK: the focus comes back to the board, then the New Game box is a dialog of it too.
xdotool key Return
wait_for '[ -n "$(box_window)" ] && [ "$(box_window)" != "$about" ]' || fail "no New Game box"
newgame=$(box_window)
box_is_dialog_of "$newgame" "$main"
above "$newgame" "$main" || fail "the New Game box is below the board"
# Its OK is a key, which goes to the window that has the keyboard: the box, once it has it.
wait_for '[ "$(($(active)))" = "$((newgame))" ]' || fail "the New Game box does not have the focus"
shot 4-new-game
xdotool key Return
wait_for '[ -z "$(box_window)" ]' || fail "the New Game box did not close"
wait_for '[ "$(($(active)))" = "$((main))" ]' || fail "the focus did not come back to the board"
shot 5-board

xdotool key alt+g e   # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
# The position written back is the one on the screen.
wx=$(sed -n 's/^WindowX=//p' "$out/game/WOPPLE.INI")
[ -n "$wx" ] && [ "$wx" -lt 1280 ] || fail "the settings keep WindowX=$wx"
echo "PASS: on the screen, icon, boxes above the board, focus back, second copy; screenshots in $out"
