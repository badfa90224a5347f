#!/usr/bin/env bash
# Runs the drawing screenshots program on a private Xvfb server and leaves the pictures in
# BUILD/shots/. Usage: scripts/shots.sh BUILD
set -eu
build=${1:-build}
out="$build/shots"
rm -rf "$out"
mkdir -p "$out"

display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "shots: no free X display"; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
  timeout 120 "$build/bin/wopple-paint-shots" "$out"
rm -f "$out/WOPPLE.INI"
ls "$out"
