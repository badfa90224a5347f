# Sourced by the game's real-window scripts, after scripts/xvfb.sh: the game's windows and
# the keyboard focus as the X server has them, and what the board shows, read off the screen,
# so that each step waits for what it needs (a box shown with the keyboard, the board back,
# the person's turn) instead of for a while.

# Window ids compare as numbers: xdotool prints them in decimal, xprop in hex.
same_window() { [ -n "$1" ] && [ -n "$2" ] && [ "$(($1))" = "$(($2))" ]; }
focus() { timeout 10 xdotool getwindowfocus 2>/dev/null; }
# The game's shown windows: the main window has no owner, a box has one. Without a window
# manager SDL makes every window transient for the root window, which owns nothing.
owner_of() {
  local owner
  owner=$(timeout 10 xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  same_window "$owner" "$(timeout 10 xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" || echo "$owner"
}
shown_windows() { timeout 10 xdotool search --onlyvisible --class '^wopple$' 2>/dev/null; }
main_window() {
  local w
  for w in $(shown_windows); do [ -z "$(owner_of "$w")" ] && { echo "$w"; return; }; done
}
box_window() {
  local w
  for w in $(shown_windows); do [ -n "$(owner_of "$w")" ] && { echo "$w"; return; }; done
}
# box_titled PATTERN: the shown box whose title matches PATTERN (grep -E).
box_titled() {
  local w
  for w in $(shown_windows); do
    [ -n "$(owner_of "$w")" ] && timeout 10 xdotool getwindowname "$w" 2>/dev/null | grep -Eq -- "$1" &&
      { echo "$w"; return; }
  done
}
# box_ready PATTERN: a box titled PATTERN is shown and has the keyboard.
box_ready() { same_window "$(box_titled "$1")" "$(focus)"; }
# owned_box WINDOW: a shown box that WINDOW owns (a question asked by a box).
owned_box() {
  local w
  for w in $(shown_windows); do same_window "$(owner_of "$w")" "$1" && { echo "$w"; return; }; done
}
# board_ready: no box is shown and the main window has the keyboard.
board_ready() { [ -z "$(box_window)" ] && same_window "$(main_window)" "$(focus)"; }

# watch_maps: from now on every window the server maps is noted in $out/maps.log, so that a
# box shown and gone again between two looks (the Information box of a roll that cannot be
# used) is not missed; maps_seen counts them. Ready once it reports a root property set.
watch_maps() {
  xev -root -event substructure -event property >"$out/maps.log" 2>&1 &
  wait_for 'timeout 10 xprop -root -f _E2E_WATCH 8s -set _E2E_WATCH 1; grep -q PropertyNotify "$out/maps.log"'
}
maps_seen() { grep -c '^MapNotify' "$out/maps.log"; }

# The board as the screen shows it, read from a screenshot ($out/board-now.png) by
# read_board: the main window's client area holds the menu bar and then the 480 x 256
# board, enlarged by a whole factor. It sets BOX (a shown box, or empty), NAME0 and NAME1
# (1: the side's name panel shows its name, which it does while that side is to move) and
# DIE0 and DIE1 (1: the die shows the crossed face, not rolled yet or spent).
read_board() {
  local w scale bx by
  BOX=$(box_window)
  w=$(main_window)
  [ -n "$w" ] || return 1
  # xwininfo's place of the content: xdotool's own counts a window manager's frame in.
  local info
  info=$(timeout 10 xwininfo -id "$w") || return 1
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
  scale=$((WIDTH / 480))
  [ "$scale" -ge 1 ] || return 1
  bx=$X
  by=$((Y + HEIGHT - 256 * scale))
  timeout 20 /usr/bin/import -window root "$out/board-now.png" 2>/dev/null || return 1
  # region X Y W H FX: FX over a rectangle given in board pixels.
  region() {
    convert "$out/board-now.png" -crop "$(($3 * scale))x$(($4 * scale))+$((bx + $1 * scale))+$((by + $2 * scale))" \
      +repage "${@:6}" -format "%[fx:$5]" info: 2>/dev/null
  }
  NAME0=$(region 66 2 84 27 'maxima>0.9?1:0' -fx 'min(r,min(g,b))')
  NAME1=$(region 330 2 84 27 'maxima>0.9?1:0' -fx 'min(r,min(g,b))')
  DIE0=$(region 110 238 4 4 'mean.r>0.45&&mean.g<0.3&&mean.b<0.3?1:0')
  DIE1=$(region 142 238 4 4 'mean.r>0.45&&mean.g<0.3&&mean.b<0.3?1:0')
  [ -n "$NAME0" ] && [ -n "$NAME1" ] && [ -n "$DIE0" ] && [ -n "$DIE1" ]
}
# What the board read last shows, with no box up: the person (side 0) is to roll; the person
# has dice to play; one die of theirs is spent; the computer is to move. What a handler
# draws reaches the screen once it has drawn it all, so the person's roll is also the sign
# that the turn before it, the computer's, is over.
shows_person_to_roll() { [ -z "$BOX" ] && [ "$NAME0$NAME1$DIE0$DIE1" = 1011 ]; }
shows_person_rolled() { [ -z "$BOX" ] && [ "$NAME0$NAME1" = 10 ] && [ "$DIE0$DIE1" != 11 ]; }
shows_die_spent() { shows_person_rolled && [ "$DIE0$DIE1" != 00 ]; }
shows_computer_to_move() { [ -z "$BOX" ] && [ "$NAME0$NAME1" = 01 ]; }
person_to_roll() { read_board && shows_person_to_roll; }
