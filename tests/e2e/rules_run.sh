#!/usr/bin/env bash
# The Rules window on a real X server of 1920 x 1080 (Xvfb, started here), where the game
# takes factor 3: it opens wholly on the screen, its frame too; it belongs to the main
# window (transient for it) and stays above it when the board is clicked, in a window and
# in full screen. Once on a bare X server, once under a window manager (openbox).
# Usage: rules_run.sh BINDIR OUTDIR — screenshots and logs are left in OUTDIR.
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out"

game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
shot() { /usr/bin/import -window root "$out/$1.png"; }
fail() {
  echo "FAIL ($mode): $*"
  shot "$mode-failed" 2>/dev/null
  [ -s "$out/$mode/game.log" ] && sed 's/^/  game: /' "$out/$mode/game.log"
  exit 1
}
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
focus() {
  if [ "$mode" = openbox ]; then
    xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
  else
    xdotool getwindowfocus 2>/dev/null
  fi
}
focus_on() { [ "$(($(focus) + 0))" = "$(($1))" ]; }
# The top-level windows bottom first: the window manager's list, or the server's own.
stacking() {
  if [ "$mode" = openbox ]; then
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'
  else
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | tac   # it lists the top first
  fi
}
above() {
  local a=-1 b=-1 i=0 w
  for w in $(stacking); do
    [ "$((w))" = "$(($1))" ] && a=$i
    [ "$((w))" = "$(($2))" ] && b=$i
    i=$((i + 1))
  done
  [ "$a" -ge 0 ] && [ "$b" -ge 0 ] && [ "$a" -gt "$b" ]
}
# Wholly on the 1920 x 1080 screen, with the window manager's frame when there is one;
# where it is goes to $placed.
on_screen() {
  local x y w h e=(0 0 0 0)
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
  if [ "$mode" = openbox ]; then
    read -r -a e <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    [ "${#e[@]}" -eq 4 ] || return 1
  fi
  placed="$x,$y, ${w}x$h, frame ${e[*]}"
  [ $((x - e[0])) -ge 0 ] && [ $((y - e[2])) -ge 0 ] && [ $((x + w + e[1])) -le 1920 ] && [ $((y + h + e[3])) -le 1080 ]
}

for mode in bare openbox; do
  mkdir -p "$out/$mode/game"
  game_copy "$bin" "$out/$mode/game"
  printf '[Game]\nSound=NO\nMusic=NO\n[MainWindow]\nWindowX=0\nWindowY=0\n' >"$out/$mode/game/WOPPLE.INI"
  XVFB_SIZE=1920x1080 xvfb_start "$out/$mode/xvfb.log" || fail "Xvfb did not start"
  if [ "$mode" = openbox ]; then wm_start "$out/$mode/openbox.log" || fail "openbox did not start"; fi

  (cd "$out/$mode" && exec "$out/$mode/game/wopple") >"$out/$mode/game.log" 2>&1 &
  game=$!
  wait_for '[ "$(shown "^Wopple\?$" | wc -l)" -ge 2 ] || ! kill -0 "$game" 2>/dev/null'
  [ "$(shown "^Wopple\?$" | wc -l)" -ge 2 ] ||
    fail "no main window and About box (the game $(kill -0 "$game" 2>/dev/null && echo runs || echo ended))"
  main=
  about=
  # The About box is a dialog; the main window is a normal one.
  for w in $(shown '^Wopple\?$'); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _DIALOG; then about=$w; else main=$w; fi
  done
  [ -n "$main" ] || fail "no main window"
  [ -n "$about" ] || fail "no About box"
  # A key goes to the window that has the keyboard: each box is waited for until it has it.
  wait_for 'focus_on "$about"' || fail "the About box does not have the keyboard"
  xdotool key Return   # About: OK
  wait_for '[ -n "$(shown "^New Game$")" ] && focus_on "$(shown "^New Game$" | head -1)"' ||
    fail "no New Game box with the keyboard"
  xdotool key Return   # New Game: OK
  wait_for '[ -z "$(shown "^New Game$")" ] && focus_on "$main"' || fail "the board does not have the focus"
  width=$(xwininfo -id "$main" | sed -n 's/.*Width: *//p')
  [ "$width" -eq $((480 * 3)) ] || fail "the board is $width wide, not at factor 3"

  xdotool key alt+h r   # Rules
  wait_for '[ -n "$(shown "Rules$")" ]' || fail "no Rules window"
  rules=$(shown 'Rules$' | head -1)
  wait_for 'focus_on "$rules"' || fail "the Rules window does not have the focus"
  # The window manager frames it, and the game moves it into the screen with its frame.
  placed=
  wait_for 'on_screen "$rules"' || fail "the Rules window is not wholly on the screen: $placed"
  echo "$mode: the Rules window at $placed"
  [ "$(($(xprop -id "$rules" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')))" = "$((main))" ] ||
    fail "the Rules window is not transient for the main window"
  shot "$mode-1-rules"

  # A click on the board: the board takes the keyboard, the rules stay in front. (A right
  # click, which rolls nothing; the rules cover all of the board but its left edge.)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 60)) $((Y + HEIGHT / 2)) click 3
  wait_for 'focus_on "$main"' || fail "the click did not go to the board"
  wait_for 'above "$rules" "$main"' || fail "the board covers the Rules window after a click"
  shot "$mode-2-clicked"

  # Full screen: the board covers the screen, the rules stay in front, also after a click.
  xdotool key F11
  wait_for '[ "$(xwininfo -id "$main" | sed -n "s/.*Width: *//p")" = 1920 ]' || fail "F11 did not cover the screen"
  wait_for 'above "$rules" "$main"' || fail "going full screen covered the Rules window"
  xdotool mousemove 1600 500 click 3   # the board's right part, beside the rules
  wait_for 'focus_on "$main"' || fail "the click did not go to the board in full screen"
  wait_for 'above "$rules" "$main"' || fail "the board covers the Rules window after a click in full screen"
  shot "$mode-3-full-screen"

  kill "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=
  xvfb_stop
done
echo "PASS: the Rules window fits the screen and stays above the board; screenshots in $out"
