#!/usr/bin/env bash
# The game speaks through a real speech-dispatcher, started here for this run alone (its own
# configuration, socket and pid file, so that it meets no other server; its one output
# module writes every text it is told to a file instead of sounding it), on a real X server
# (Xvfb), played with the keyboard alone: the person's rolls and moves, a lost roll, the
# computer's turn and the position asked for with P are read back from that file and
# checked against each other and the rules.
# Usage: speech_run.sh BINDIR OUTDIR — the spoken lines, screenshots and logs are left in OUTDIR.
set -u
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/game" "$out/speechd/modules"

fail() {
  echo "FAIL: $*"
  /usr/bin/import -window root "$out/failed.png" 2>/dev/null
  [ -n "${game:-}" ] && ! kill -0 "$game" 2>/dev/null && echo "the game had ended"
  echo "spoken so far:"
  sed 's/^/  /' "$out/spoken.txt" 2>/dev/null
  exit 1
}
command -v speech-dispatcher >/dev/null || fail "speech-dispatcher is not installed"

source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
game_copy "$bin" "$out/game"
printf '[Game]\nSound=NO\nMusic=NO\nSpeech=YES\n[MainWindow]\nWindowX=0\nWindowY=0\nScale=1\n' >"$out/game/WOPPLE.INI"

# The server's configuration: one generic module whose command appends each text, one a line.
cat >"$out/speechd/speechd.conf" <<CONF
CommunicationMethod "unix_socket"
SocketPath "default"
Timeout 0
LogLevel 3
# No sound device is wanted; one that cannot be opened is passed over.
AudioOutputMethod "libao"
DefaultModule written
AddModule "written" "sd_generic" "written.conf"
DefaultLanguage "en"
CONF
cat >"$out/speechd/modules/written.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $out/spoken.txt"
GenericStripPunctChars ""
# Each message whole, on its one line: not cut into sentences.
GenericDelimiters "|"
GenericMaxChunkLength 4000
AddVoice "en" "MALE1" "default"
CONF
: >"$out/spoken.txt"

game=
speechd=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$speechd" ] && kill "$speechd" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
}
trap cleanup EXIT
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

speech-dispatcher -s -t 0 -C "$out/speechd" -S "$out/speechd.sock" -P "$out/speechd.pid" -L "$out" >"$out/speechd.log" 2>&1 &
speechd=$!
wait_for '[ -S "$out/speechd.sock" ] || ! kill -0 "$speechd" 2>/dev/null' && [ -S "$out/speechd.sock" ] ||
  fail "speech-dispatcher did not start: $(tail -5 "$out/speechd.log")"
export SPEECHD_ADDRESS="unix_socket:$out/speechd.sock"

source "$(dirname "$0")/game_windows.sh"
watch_maps || fail "no watch on the windows the server maps"
shot() { /usr/bin/import -window root "$out/$1.png"; }

xdotool mousemove 1279 1023 # out of the way, and never moved again
(cd "$out" && exec "$out/game/wopple") >"$out/game.log" 2>&1 &
game=$!
step() {
  wait_for "$1"' || ! kill -0 "$game" 2>/dev/null' || return 1
  kill -0 "$game" 2>/dev/null || eval "$1"
}
lines() { wc -l <"$out/spoken.txt"; }
# spoken_after N PATTERN: a line after the first N matches PATTERN (grep -E).
spoken_after() { tail -n +"$(($1 + 1))" "$out/spoken.txt" | grep -Eq -- "$2"; }
step 'box_ready "^Wopple\?$"' || fail "no About box with the keyboard"
xdotool key Return # About: OK
step 'box_ready "^New Game$"' || fail "no New Game box with the keyboard"
xdotool key Return # New Game: OK, a person against the computer
step board_ready || fail "the board did not get the keyboard back"
step person_to_roll || fail "the person is not to roll after New Game"

me='Player #1'
# reaches STEPS A B: a stone goes STEPS rows with dice A and B: each die used
# goes its number straight ahead or one less into the next lane; one die or both.
reaches() {
  case " $2 $3 $(($2 + $3)) $(($2 - 1)) $(($3 - 1)) $(($2 + $3 - 1)) $(($2 + $3 - 2)) " in
    *" $1 "*) return 0 ;;
    *) return 1 ;;
  esac
}
roll_re="^$me rolled ([1-6]) and ([1-6])$"
# Roll; a roll that cannot be used is said to be, and the computer's turn follows, which is
# said too; else the first stone is put on its first square, and that move is said.
moved=
for attempt in 1 2 3 4 5 6; do
  before=$(lines)
  xdotool key space
  step 'spoken_after "$before" "^$me rolled "' || fail "the roll was not spoken"
  roll=$(tail -n +"$((before + 1))" "$out/spoken.txt" | grep -E "^$me rolled " | head -1)
  [[ "$roll" =~ $roll_re ]] || fail "the roll was spoken as: $roll"
  a=${BASH_REMATCH[1]} b=${BASH_REMATCH[2]}
  # A double loses the turn; so does a roll that cannot be used, which at the start of a game
  # only a double is. The lost turn is said once the dice have shaken.
  if [ "$a" = "$b" ]; then
    step 'spoken_after "$before" "^$me is unable to move$"' || fail "a double was not spoken as a lost turn"
  else
    step 'spoken_after "$before" "^$me is unable to move$" || { read_board && shows_person_rolled; }' ||
      fail "after the roll neither a lost turn was spoken nor dice were shown"
  fi
  if ! spoken_after "$before" "^$me is unable to move$"; then
    xdotool key Tab space  # the side's first stone, lifted
    xdotool key Tab Return # its first destination, put down
    step 'spoken_after "$before" "^$me moved from row 0 to row [0-9]+( lane [1-3])?"' || fail "the move was not spoken"
    move=$(tail -n +"$((before + 1))" "$out/spoken.txt" | grep -E "^$me moved " | head -1)
    to=$(sed -E 's/.* to row ([0-9]+).*/\1/' <<<"$move")
    # From home a die takes a stone its number ahead, or one less into the next lane, or both dice.
    reaches "$to" "$a" "$b" || fail "moved to row $to with $a and $b: $move"
    moved=$attempt
    # The other die too, if it can be played: the turn passes once the dice are spent.
    for more in 1 2 3; do
      count=$(grep -c "^$me moved " "$out/spoken.txt")
      step 'spoken_after "$before" "^Player #2 rolled " || { read_board && shows_person_rolled; }' ||
        fail "neither the computer's turn nor the person's dice"
      spoken_after "$before" "^Player #2 rolled " && break
      xdotool key Tab space Tab Return Escape
      step '[ "$(grep -c "^$me moved " "$out/spoken.txt")" -gt "$count" ] || spoken_after "$before" "^Player #2 rolled "' ||
        fail "the second move was not spoken"
    done
  fi
  # The computer's turn follows, spoken: its roll, then its moves or its lost turn.
  step 'spoken_after "$before" "^Player #2 rolled [1-6] and [1-6]$"' ||
    fail "the computer's roll was not spoken"
  step person_to_roll || fail "the computer's turn did not end with the person to roll"
  step 'spoken_after "$before" "^Player #2 (moved from row [0-9]+|is unable to move)"' ||
    fail "the computer's turn was not spoken"
  # Its first move, if any, was made with the dice it was said to roll.
  theirs=$(tail -n +"$((before + 1))" "$out/spoken.txt" | grep -E "^Player #2 rolled " | head -1)
  first=$(tail -n +"$((before + 1))" "$out/spoken.txt" | grep -E "^Player #2 (moved|is unable)" | head -1)
  if [[ "$first" =~ ^Player\ #2\ moved\ from\ row\ ([0-9]+)(\ lane\ [1-3])?\ to\ row\ ([0-9]+) ]]; then
    from=${BASH_REMATCH[1]} to=${BASH_REMATCH[3]}
    [[ "$theirs" =~ ([1-6])\ and\ ([1-6])$ ]] || fail "the computer's roll was spoken as: $theirs"
    # Into the goal a stone may need less than the dice give.
    [ "$to" = 0 ] || reaches "$((from - to))" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" ||
      fail "the computer's move $first after $theirs"
  fi
  [ -n "$moved" ] && break
done
[ -n "$moved" ] || fail "no stone of the person left home in six turns"
shot 1-spoken

# P: the whole position, one line, with as many of the person's stones out of home as were
# spoken moving from it, less those spoken captured (sent home).
home=$((12 - $(grep -c "^$me moved from row 0 " "$out/spoken.txt") + $(grep -c "captured a stone of $me$" "$out/spoken.txt")))
before=$(lines)
xdotool key p
step 'spoken_after "$before" "^$me to move, to roll\. $me: $home at home, 0 in the goal, 1 on row [0-9]+.*\. Player #2: "' ||
  fail "the position was not spoken (with $home at home)"
cp "$out/spoken.txt" "$out/spoken-lines.txt"
xdotool key alt+g e # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the game did not end on Exit"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with $status"
echo "PASS: $(lines) lines spoken"
