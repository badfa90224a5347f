#!/usr/bin/env bash
# The main window's frame under a real window manager (openbox, on a 2400 x 1200 Xvfb
# started here): the About box offers no resizing, minimising or maximising; the main
# window's maximise (a double click on its title bar) shows the board at the largest whole
# factor that fits, centred; the restore brings factor 2 back; a drag of the frame to a
# size (xdotool windowsize) ends at the nearest whole factor, which the board fills, the
# mouse lands where it points, and the next start keeps. Each step waits for the window's
# new size and then for the board, read off the screen, to be the board as it was at the
# start enlarged by exactly that factor.
# Usage: game_resize_run.sh BINDIR OUTDIR — screenshots and logs are left in OUTDIR.
set -u
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game"

export XVFB_SIZE=2400x1200
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\n[MainWindow]\nWindowX=40\nWindowY=60\nScale=2\n' >"$out/game/WOPPLE.INI"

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
  exit 1
}
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
wm_start "$out/openbox.log" || fail "openbox did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null
source "$(dirname "$0")/game_windows.sh"

# The main window's content: X, Y (on the screen), W, H.
geometry() {
  local info
  info=$(timeout 10 xwininfo -id "$main") || return 1
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  W=$(sed -n 's/.*Width: *//p' <<<"$info")
  H=$(sed -n 's/.*Height: *//p' <<<"$info")
  [ -n "$X" ] && [ -n "$Y" ] && [ -n "$W" ] && [ -n "$H" ]
}
sized() { geometry && [ "$W" = "$1" ] && [ "$H" = "$2" ]; }
actions() { timeout 10 xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
maximised() { timeout 10 xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
# board_at F [NAME]: the screen shows, centred in the window, the menu bar and board at
# factor F, and the board is the one read first (board-first.png) enlarged F times: each
# F x F block of the screen is one board pixel. The margins round a centred board are black.
board_at() {
  local f=$1 ox oy bx by diff
  geometry || return 1
  ox=$(((W - 480 * f) / 2))
  oy=$(((H - 276 * f) / 2))
  [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] || return 1
  bx=$((X + ox))
  by=$((Y + oy + 20 * f))
  timeout 20 /usr/bin/import -window root "$out/screen-now.png" 2>/dev/null || return 1
  convert "$out/screen-now.png" -crop "$((480 * f))x$((256 * f))+$bx+$by" +repage -sample 480x256 \
    "$out/board-now.png" 2>/dev/null || return 1
  [ -f "$out/board-first.png" ] || cp "$out/board-now.png" "$out/board-first.png"
  diff=$(compare -metric AE "$out/board-first.png" "$out/board-now.png" null: 2>&1) || return 1
  [ "$diff" = 0 ] || return 1
  if [ "$ox" -gt 0 ]; then
    [ "$(convert "$out/screen-now.png" -crop "1x1+$((X + ox / 2))+$((Y + H / 2))" -format '%[fx:maxima]' info:)" = 0 ] ||
      return 1
  fi
  [ -z "${2:-}" ] || cp "$out/screen-now.png" "$out/$2.png"
}
# Double click on the title bar: openbox's maximise and restore.
title_double_click() {
  local e
  read -r -a e <<<"$(timeout 10 xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  [ "${#e[@]}" -eq 4 ] || fail "no frame round the main window"
  geometry || fail "the main window has no geometry"
  xdotool mousemove "$((X + 60))" "$((Y - e[2] / 2))" click --repeat 2 --delay 100 1
}

(cd "$out" && exec "$out/game/wopple") >"$out/game.log" 2>&1 &
game=$!
wait_for '[ -n "$(main_window)" ] && [ -n "$(box_window)" ]' || fail "no main window and About box"
main=$(main_window)
about=$(box_window)
# Read once openbox has framed them.
wait_for 'actions "$about" | grep -q _NET_WM_ACTION_CLOSE' || fail "openbox gives the About box no actions"
box_actions=$(actions "$about")
echo "About box: $box_actions" >"$out/actions.txt"
# openbox offers every window the minimise action (it reads no buttons from the Motif
# hints), but no resizing or maximising for a box; the hints ask for none of the three.
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
  grep -q "_NET_WM_ACTION_$action\b" <<<"$box_actions" && fail "the About box offers $action: $box_actions"
done
read -r -a motif <<<"$(timeout 10 xprop -id "$about" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')"
echo "About box's Motif hints: ${motif[*]}" >>"$out/actions.txt"
# Functions: resize 2, minimise 8, maximise 16; decorations: resize 4, minimise 32, maximise 64.
[ "${#motif[@]}" -eq 5 ] && [ $((motif[0] & 3)) -eq 3 ] && [ $((motif[1] & 26)) -eq 0 ] && [ $((motif[2] & 100)) -eq 0 ] ||
  fail "the About box's Motif hints offer more than moving and closing: ${motif[*]}"
main_actions=$(actions "$main")
echo "main window: $main_actions" >>"$out/actions.txt"
for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
  grep -q "_NET_WM_ACTION_$action\b" <<<"$main_actions" || fail "the main window does not offer $action: $main_actions"
done
shot 1-about

xdotool key Return  # About: OK
wait_for '[ -n "$(box_window)" ] && [ "$(box_window)" != "$about" ]' || fail "no New Game box"
xdotool key Return  # New Game: OK
wait_for 'board_ready && person_to_roll' || fail "no board waiting for the person's roll"
wait_for 'sized 960 552 && board_at 2 2-factor-2' || fail "the board is not at factor 2 to start with"

# Maximised: the largest factor at which 480 x 276 fits the window openbox gives.
title_double_click
wait_for 'maximised && geometry && [ "$W" -gt 2000 ]' || fail "the window was not maximised"
factor=$(((W / 480 < H / 276) ? W / 480 : H / 276))
[ "$factor" = 4 ] || fail "maximised to ${W}x$H, which holds factor $factor, not 4"
wait_for 'board_at 4 3-maximised' || fail "the maximised window does not show the board at factor 4, centred"

title_double_click
wait_for '! maximised && sized 960 552' || fail "the restore did not give the window back its size: ${W}x$H"
wait_for 'board_at 2 4-restored' || fail "the restored window does not show the board at factor 2"

# Dragged to 1500 x 850: the width grew further, 1500 / 480 is nearest to 3.
xdotool windowsize "$main" 1500 850
wait_for 'sized 1440 828' || fail "the frame dragged to 1500 x 850 did not end at factor 3: ${W}x$H"
wait_for 'board_at 3 5-dragged' || fail "the dragged window does not show the board at factor 3"
# And the mouse: a click on the board rolls the dice.
xdotool mousemove "$((X + 240 * 3))" "$((Y + (20 + 128) * 3))" click 1
wait_for 'read_board && shows_person_rolled' || fail "a click on the board at factor 3 did not roll"
shot 6-rolled

# Exit. A roll that cannot be used shows a box a moment after the dice, which takes the
# keys, and the computer plays: then Exit is asked for again once the person is to roll.
for try in 1 2 3; do
  xdotool key alt+g e
  wait_for '! kill -0 "$game" 2>/dev/null || [ -n "$(box_window)" ] || { read_board && { shows_computer_to_move || shows_person_to_roll; }; }' ||
    fail "Exit neither ended the game nor met a box or the computer's turn"
  kill -0 "$game" 2>/dev/null || break
  wait_for '! kill -0 "$game" 2>/dev/null || { board_ready && person_to_roll; }' || fail "the turn did not come back to the person"
done
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
grep -q '^Scale=3' "$out/game/WOPPLE.INI" || fail "the dragged factor was not kept: $(cat "$out/game/WOPPLE.INI")"
echo "PASS"
