#!/usr/bin/env bash
# An installed copy: `cmake --install` into a fresh prefix lays out the program, its files,
# the launchers, the menu entry, the AppStream entry, the manual pages and the icons; the
# launcher on the path starts the game, which finds its own files and writes its settings
# beside the real executable.
# Usage: install_run.sh BUILDDIR OUTDIR
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
build=$1
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out"
prefix=$out/prefix
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 || fail "install failed"
for f in bin/wopple bin/wopple-cli lib/wopple/wopple lib/wopple/wopple-cli lib/wopple/SONG0.MID \
         lib/wopple/DICEROLL.WAV lib/wopple/WOPPLE.HLP share/applications/com.pipwhistle.wopple.desktop \
         share/metainfo/com.pipwhistle.wopple.metainfo.xml share/man/man6/wopple.6.gz \
         share/man/man6/wopple-cli.6.gz \
         share/icons/hicolor/32x32/apps/wopple.png share/icons/hicolor/128x128/apps/wopple.png; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
[ -L "$prefix/bin/wopple" ] || fail "the launcher is not a link"
[ ! -e "$prefix/games" ] && [ ! -e "$prefix/share/doc" ] || fail "the Debian package's own files were installed"
desktop-file-validate "$prefix/share/applications/com.pipwhistle.wopple.desktop" || fail "the menu entry is not valid"
# man finds the pages of a prefix from the programs' folder on the PATH.
[ "$(env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" man -w wopple-cli 2>/dev/null)" = "$prefix/share/man/man6/wopple-cli.6.gz" ] ||
  fail "man does not find the installed wopple-cli page"
"$prefix/bin/wopple-cli" simulate --games 3 >"$out/simulate.txt" || fail "the installed engine does not play"

game=
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; xvfb_stop; wait 2>/dev/null' EXIT
xvfb_start "$out/xvfb.log" || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null

source "$(dirname "$0")/game_windows.sh"
(cd / && PATH=$prefix/bin:$PATH exec wopple) &
game=$!
wait_for 'box_ready "^Wopple\?$" || ! kill -0 "$game" 2>/dev/null' && box_ready '^Wopple\?$' ||
  fail "the installed game shows no About box with the keyboard"
xdotool key Return   # About
wait_for 'box_ready "^New Game$"' || fail "no New Game box with the keyboard"
xdotool key Return   # New Game
wait_for board_ready || fail "the board did not get the keyboard back"
/usr/bin/import -window root "$out/installed.png"
xdotool key alt+g e  # Exit
wait_for '! kill -0 "$game" 2>/dev/null' || fail "the installed game did not end on Exit"
wait "$game" || fail "the installed game did not end with 0"
game=
[ -f "$prefix/lib/wopple/WOPPLE.INI" ] || fail "no settings beside the real executable"
echo "PASS: installed into $prefix and played"
