#!/usr/bin/env bash
# Installs the Debian packages of the browser build and its test (kept apart from
# scripts/packages.txt so the desktop build does not pull them in). Safe to run again.
set -euo pipefail
pkgs=(emscripten node-acorn dpkg-dev cmake fluidsynth timgm6mb-soundfont vorbis-tools
  fonts-liberation2 python3-fonttools chromium python3 nodejs sox)
missing=()
for p in "${pkgs[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "web-deps.sh: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -q -o DPkg::Lock::Timeout=900 update >&2
"${sudo[@]}" apt-get -q -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}" >&2
