#!/usr/bin/env bash
# Runs every screenshot program of the build (bin/wopple-shots-*), each writing its PNGs
# into the shots folder.
set -euo pipefail
bin=${1:?usage: shots.sh BUILD_BIN_DIR OUTPUT_DIR}
out=${2:?usage: shots.sh BUILD_BIN_DIR OUTPUT_DIR}
mkdir -p "$out"
found=0
for program in "$bin"/wopple-shots-*; do
  [ -x "$program" ] || continue
  found=1
  "$program" "$out"
done
[ "$found" -eq 1 ] || { echo "shots.sh: no screenshot programs in $bin" >&2; exit 1; }
