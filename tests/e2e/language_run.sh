#!/usr/bin/env bash
# The game in German and in Polish on a real X server (Xvfb, started here), as a player
# whose desktop speaks the language meets it: the About box, the New Game box, the board,
# the High Scores box, a question (Game, New Game) and the Rules, each waited for by its
# translated title and left as a screenshot to look at.
# Usage: language_run.sh BINDIR OUTDIR — screenshots are left in OUTDIR.
set -u
bin=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out"

fail() {
  echo "FAIL: $*"
  exit 1
}

source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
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

step() {
  wait_for "$1"' || ! kill -0 "$game" 2>/dev/null' || return 1
  kill -0 "$game" 2>/dev/null || eval "$1"
}

# LANG TITLES...: the About box, the New Game box, the menu keys of High Scores, its title,
# the keys of New Game and the question's title, the keys of Rules and its title.
play_in() {
  local lang=$1 new_game=$2 scores_keys=$3 scores=$4 new_keys=$5 question=$6 rules_keys=$7 rules=$8
  mkdir -p "$out/$lang/game"
  game_copy "$bin" "$out/$lang/game"
  (cd "$out/$lang" && LANGUAGE=$lang LANG=C.UTF-8 exec "$out/$lang/game/wopple") &
  game=$!
  shot() { /usr/bin/import -window root "$out/$lang-$1.png"; }
  step 'box_ready "^Wopple\?$"' || fail "$lang: no About box with the keyboard"
  shot 1-about
  xdotool key Return
  step "box_ready '^$new_game\$'" || fail "$lang: no box titled $new_game"
  shot 2-new-game
  xdotool key Return
  step board_ready || fail "$lang: the board did not get the keyboard back"
  shot 3-board
  xdotool key $scores_keys
  step "box_ready '^$scores\$'" || fail "$lang: no box titled $scores"
  shot 4-high-scores
  xdotool key Return
  step board_ready || fail "$lang: the board did not come back after $scores"
  xdotool key $new_keys
  step "box_ready '^$question\$'" || fail "$lang: no question titled $question"
  shot 5-question
  xdotool key Escape
  step board_ready || fail "$lang: the board did not come back after the question"
  xdotool key $rules_keys
  step "[ -n \"\$(box_titled '^$rules\$')\" ]" || fail "$lang: no Rules window titled $rules"
  shot 6-rules
  kill "$game"
  wait "$game" 2>/dev/null
  game=
}

play_in de "Neues Spiel" "alt+s b" "Bestenliste" "alt+s n" "Neues Spiel beginnen" "alt+h r" "Wopple\?-Regeln"
play_in pl "Nowa gra" "alt+g y" "Najlepsze wyniki" "alt+g n" "Nowa gra" "alt+p z" "Zasady gry Wopple\?"
echo "ok: German and Polish boxes by their titles; screenshots in $out"
