#!/usr/bin/env bash
# The Debian package, as a player meets it: built with CPack from the build, checked
# (scripts/package-check.sh), installed with dpkg into a scratch root, started from its menu
# entry under Xvfb by a player who is not root, closed, and removed leaving nothing behind.
# Run as root on a system without the game, it then installs the package on the system itself
# with apt-get, finds the manual page and the AppStream entry, plays, and removes and purges it
# again.
# WOPPLE_PACKAGE_SYSTEM_TEST=0 keeps it to the scratch root.
# Usage: package_run.sh BUILDDIR OUTDIR
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_alone "$@"
build=$(realpath "$1")
out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }
app=com.pipwhistle.wopple
is_root=0
[ "$(id -u)" -eq 0 ] && is_root=1

cpack --config "$build/CPackConfig.cmake" -B "$out/pkg" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/pkg/wopple_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no package"
bash "$here/../../scripts/package-check.sh" "$deb" "$out/check" >"$out/check.log" 2>&1
checked=$?
cat "$out/check.log"
[ $checked -eq 0 ] || fail "the package check failed"
apt-get -s install --reinstall --no-install-recommends "$deb" >"$out/apt-simulate.txt" 2>&1 ||
  { cat "$out/apt-simulate.txt"; fail "apt-get cannot install the package here"; }
grep -q '^Inst wopple ' "$out/apt-simulate.txt" || fail "apt-get would not install wopple"

# Folders the player (nobody, when we are root) must be able to enter: not under the build,
# whose parents may be closed to others.
scratch=$(mktemp -d /tmp/wopple-package.XXXXXX)
chmod 755 "$scratch"
stamp=/var/tmp/wopple-package-test.installed
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
  if [ "${system_installed:-0}" = 1 ]; then
    apt-get purge -y -q -o DPkg::Lock::Timeout=300 wopple >>"$out/system.log" 2>&1 && rm -f "$stamp"
  fi
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

source "$here/game_windows.sh"

# play NAME WHO HOME MENU-ENTRY PATH SETTINGS: starts the menu entry's command as WHO (player:
# nobody when we are root, else ourselves; or root) whose shell finds programs on PATH, starts
# a new game, takes a screenshot, exits from the menu and looks for the SETTINGS file. Each
# game has an X server of its own, as a player's session would.
play() {
  local name=$1 who=$2 home=$3 entry=$4 path=$5 settings=$6 command
  command=$(sed -n 's/^Exec=//p' "$entry")
  [ -n "$command" ] || fail "$entry has no command"
  xvfb_start "$out/$name-xvfb.log" || fail "Xvfb did not start"
  mkdir -p "$home"
  local as=()
  if [ $is_root = 1 ] && [ "$who" = player ]; then
    chown nobody:nogroup "$home"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  # shellcheck disable=SC2086 # the menu entry's command line, split as a launcher does
  (cd / && exec env -i DISPLAY="$DISPLAY" HOME="$home" PATH="$path" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
     DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null "${as[@]}" $command) >"$out/$name.log" 2>&1 &
  game=$!
  wait_for 'box_ready "^Wopple\?$" || ! kill -0 "$game" 2>/dev/null'
  if ! box_ready '^Wopple\?$'; then
    /usr/bin/import -window root "$out/$name-failed.png"
    fail "$name: the game shows no About box with the keyboard: $(kill -0 "$game" 2>/dev/null && echo running || echo ended) $(cat "$out/$name.log")"
  fi
  xdotool key Return   # About
  wait_for 'box_ready "^New Game$"' || fail "$name: no New Game box with the keyboard"
  xdotool key Return   # New Game
  wait_for board_ready || fail "$name: the board did not get the keyboard back"
  /usr/bin/import -window root "$out/$name.png"
  xdotool key alt+g e  # Exit
  wait_for '! kill -0 "$game" 2>/dev/null' || fail "$name: the game did not end on Exit"
  wait "$game" || fail "$name: the game did not end with 0: $(cat "$out/$name.log")"
  game=
  xvfb_stop
  [ -f "$settings" ] || fail "$name: no settings in $settings"
}

# A player's PATH on Debian has /usr/games; /usr/local is left out so that a copy installed
# there with `make install` cannot stand in for the package.
players_path=/usr/bin:/bin:/usr/games

root=$scratch/root
if [ $is_root = 1 ]; then
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  touch "$root/var/lib/dpkg/status"
  # The libraries it depends on are the system's, not the scratch root's.
  dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$out/scratch.log" 2>&1 || { cat "$out/scratch.log"; fail "dpkg cannot install into a scratch root"; }
else
  # Without root, unpack it as dpkg would and close it to writes as root-owned files are.
  dpkg-deb --extract "$deb" "$root" || fail "the package does not unpack"
  chmod -R a-w "$root/usr"
fi
entry=$root/usr/share/applications/$app.desktop
touch "$scratch/before-play"
play scratch player "$scratch/home" "$entry" "$root/usr/games:$players_path" "$scratch/home/.config/wopple/WOPPLE.INI"
[ -z "$(find "$root/usr" -newer "$scratch/before-play")" ] || fail "the player's game wrote into the installed files"
if [ $is_root = 1 ]; then
  # Root may write beside the program; purging takes that file with the package.
  play scratch-root root "$scratch/root-home" "$entry" "$root/usr/games:$players_path" "$root/usr/lib/wopple/WOPPLE.INI"
  dpkg --root="$root" --force-script-chrootless --purge wopple >>"$out/scratch.log" 2>&1 || { cat "$out/scratch.log"; fail "dpkg cannot remove it from the scratch root"; }
  left=$(cd "$root" && find . -mindepth 1 ! -path './var*')
  [ -z "$left" ] || fail "removing the package left: $left"
fi
echo "PASS: installed into a scratch root, played and removed"

if [ $is_root = 0 ] || [ "${WOPPLE_PACKAGE_SYSTEM_TEST:-1}" = 0 ]; then
  echo "not installed on the system (needs root; WOPPLE_PACKAGE_SYSTEM_TEST=0 turns it off)"
  exit 0
fi

# Only one run at a time touches the system's package, and never a copy the system had before.
lockdir=/run/lock
[ -d "$lockdir" ] || lockdir=/tmp
exec 9>"$lockdir/wopple-package-test.lock"
flock -w 600 9 || fail "another run holds the package lock"
status=$(dpkg-query -W -f='${Status}' wopple 2>/dev/null)
if [ -n "$status" ] && [ "$status" != "unknown ok not-installed" ]; then
  if [ ! -e "$stamp" ]; then
    echo "the system has its own copy of wopple: not touching it"
    exit 0
  fi
  echo "purging the copy an interrupted run left"
  apt-get purge -y -q -o DPkg::Lock::Timeout=300 wopple >"$out/system.log" 2>&1 || fail "cannot purge the left copy"
fi

touch "$stamp"
system_installed=1
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >>"$out/system.log" 2>&1 ||
  { cat "$out/system.log"; fail "apt-get install failed"; }
dpkg -L wopple >"$out/system-files.txt"
[ "$(man -w wopple-cli 2>/dev/null)" = /usr/share/man/man6/wopple-cli.6.gz ] || fail "man does not find wopple-cli"
appstreamcli get "$app" >"$out/appstream.txt" 2>&1 || { cat "$out/appstream.txt"; fail "AppStream does not know the game"; }
home=$scratch/system-home
play system player "$home" "/usr/share/applications/$app.desktop" "$players_path" "$home/.config/wopple/WOPPLE.INI"

apt-get remove -y -q -o DPkg::Lock::Timeout=300 wopple >>"$out/system.log" 2>&1 || { cat "$out/system.log"; fail "apt-get remove failed"; }
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  # What stays must be a folder other packages share.
  { [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1; } || fail "apt-get remove left $path"
done <"$out/system-files.txt"
[ -f "$home/.config/wopple/WOPPLE.INI" ] || fail "removing the package took the player's settings"
apt-get purge -y -q -o DPkg::Lock::Timeout=300 wopple >>"$out/system.log" 2>&1 || { cat "$out/system.log"; fail "apt-get purge failed"; }
system_installed=0
rm -f "$stamp"
status=$(dpkg-query -W -f='${Status}' wopple 2>/dev/null)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || fail "the package is still known to dpkg: $status"
echo "PASS: installed on the system with apt-get, played, removed and purged"
