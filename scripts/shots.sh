#!/usr/bin/env bash
# Screenshots for review: runs every screenshot program of the build (bin/wopple-shots-*
# and bin/wopple-paint-shots) on a private Xvfb server; each writes its PNGs into OUT.
# Usage: scripts/shots.sh BUILD_BIN_DIR OUT
set -euo pipefail
bin=${1:?usage: shots.sh BUILD_BIN_DIR OUT}
out=${2:?usage: shots.sh BUILD_BIN_DIR OUT}
rm -rf "$out"
mkdir -p "$out"

source "$(dirname "$0")/xvfb.sh"
trap xvfb_stop EXIT
xvfb_start /dev/null || { echo "shots: Xvfb did not start" >&2; exit 1; }

found=0
status=0
for program in "$bin"/wopple-shots-* "$bin"/wopple-paint-shots; do
  [ -x "$program" ] || continue
  found=1
  # One program that fails or hangs does not cost the others' pictures; the run still fails.
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
    timeout 120 "$program" "$out" || { rc=$?; echo "shots.sh: ${program##*/} ended with $rc" >&2; status=1; }
done
rm -f "$out/WOPPLE.INI"
[ "$found" -eq 1 ] || { echo "shots.sh: no screenshot programs in $bin" >&2; exit 1; }
ls "$out"
exit "$status"
