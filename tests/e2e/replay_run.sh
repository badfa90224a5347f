#!/usr/bin/env bash
# wopple --replay CODE on a real X server (Xvfb, started here): the viewer opens on the
# game's start, End shows its final position (every square of the track holds a stone
# exactly where `wopple-cli replay CODE --save` puts one), Escape leaves it for a new game.
# Usage: replay_run.sh BINDIR OUTDIR — screenshots and files are left in OUTDIR.
set -u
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

source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\n' >"$out/game/WOPPLE.INI"

# A whole computer game, its code, and its final position as the command line rebuilds it.
code=$("$out/game/wopple-cli" simulate --games 1 --code --seed 3 | sed -n 's/^code //p')
[ -n "$code" ] || fail "simulate gave no code"
"$out/game/wopple-cli" replay "$code" --save "$out/final.sav" >"$out/record.txt" || fail "the code does not replay"
"$out/game/wopple-cli" show "$out/final.sav" >"$out/final.txt" || fail "the final position does not load"
# The expected track: one line per lane, 1 where a square of rows 1 to 13 holds a stone.
expected=$(sed -n 's/^lane [0-2] //p' "$out/final.txt" | awk '{ s = ""; for (i = 1; i <= 13; ++i) s = s ($i == "." ? 0 : 1); print s }')
[ "$(echo "$expected" | wc -l)" = 3 ] || fail "no lanes in the final position"
# The last move's square of origin carries the viewer's mark: it is left out of the check.
last=$(tail -1 "$out/record.txt" | tr ' ' '\n' | grep -E '^[a-c][0-9]+-' | tail -1 | cut -d- -f1)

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

(cd "$out" && exec "$out/game/wopple" --replay "$code" 2>"$out/game-errors.txt") &
game=$!
step() {
  wait_for "$1"' || ! kill -0 "$game" 2>/dev/null' || return 1
  kill -0 "$game" 2>/dev/null || return 1
}
step 'box_ready "^Wopple\?$"' || fail "no About box with the keyboard"
xdotool key Return # About: OK
step board_ready || fail "the board did not get the keyboard after the About box"

wid=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$wid")"
scale=$((WIDTH / 480))
bx=$X
by=$((Y + HEIGHT - 256 * scale))
xdotool mousemove $((X + WIDTH + 20)) $((Y + HEIGHT + 20))
shoot() { timeout 20 /usr/bin/import -window root "$out/$1.png" 2>/dev/null; }
# The start shown, the screen no longer changing: two screenshots alike.
steady() {
  shoot start-a && shoot start-b &&
    [ "$(compare -metric AE "$out/start-a.png" "$out/start-b.png" null: 2>&1)" = 0 ]
}
step steady || fail "the start of the replay does not stay on the screen"
cp "$out/start-b.png" "$out/replay-start.png"

# What the screen shows on the track against the start, where the track is empty: a square
# that differs holds a stone.
shown_track() {
  convert "$out/replay-start.png" "$out/replay-now.png" -compose difference -composite \
    -crop "$((480 * scale))x$((192 * scale))+$bx+$((by + 32 * scale))" +repage -colorspace gray \
    -scale '15x3!' -threshold 2% -depth 8 txt:- 2>/dev/null |
    awk -F'[,: ]+' 'NR > 1 { v[$1 "," $2] = ($0 ~ /#FFFFFF|white|gray\(255/) ? 1 : 0 }
      END { for (c = 0; c < 3; ++c) { s = ""; for (r = 1; r <= 13; ++r) s = s v[r "," c]; print s } }'
}
# The expected track with the marked square taken as the screen shows it.
matches_final() {
  local shown lane row
  shown=$(shown_track) || return 1
  [ -n "$shown" ] || return 1
  local want=$expected
  if [ -n "$last" ]; then
    lane=$(($(printf '%d' "'${last:0:1}") - 97))
    row=${last:1}
    want=$(echo "$want" | awk -v l="$lane" -v r="$row" -v s="$(echo "$shown" | sed -n "$((lane + 1))p")" \
      'NR == l + 1 { $0 = substr($0, 1, r - 1) substr(s, r, 1) substr($0, r + 1) } { print }')
  fi
  echo "$shown" >"$out/track-shown.txt"
  [ "$shown" = "$want" ]
}
xdotool key End
step 'shoot replay-now && matches_final' ||
  fail "after End the track is not the final position: shown $(tr '\n' ' ' <"$out/track-shown.txt"), wanted $(echo $expected)"
cp "$out/replay-now.png" "$out/replay-end.png"
# Home goes back: the track is empty again.
xdotool key Home
step 'shoot replay-now && [ "$(shown_track | tr -d "0\n")" = "" ]' || fail "Home did not show the start again"

# Leaving the viewer with no game open before it starts a new one.
xdotool key Escape
step 'box_ready "^New Game$"' || fail "Escape did not leave the viewer for a new game"
xdotool key Return
step board_ready || fail "the board did not get the keyboard back after New Game"
xdotool key alt+g e # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
echo "PASS: the replay's end shows the final position; screenshots in $out"
