#!/usr/bin/env bash
# Screenshots for review: runs every screenshot program of the build (bin/wopple-shots-*
# and bin/wopple-paint-shots) on a private Xvfb server; each writes its PNGs into OUT.
# Usage: scripts/shots.sh BUILD_BIN_DIR OUT
set -euo pipefail
bin=${1:?usage: shots.sh BUILD_BIN_DIR OUT}
out=${2:?usage: shots.sh BUILD_BIN_DIR OUT}
rm -rf "$out"
mkdir -p "$out"

display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "shots: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

found=0
for program in "$bin"/wopple-shots-* "$bin"/wopple-paint-shots; do
  [ -x "$program" ] || continue
  found=1
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
    timeout 120 "$program" "$out"
done
rm -f "$out/WOPPLE.INI"
[ "$found" -eq 1 ] || { echo "shots.sh: no screenshot programs in $bin" >&2; exit 1; }
ls "$out"
