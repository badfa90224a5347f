#!/usr/bin/env bash
# Fails when a file of the window-free subsystems includes SDL or the platform layer.
set -u
root=$1
status=0
for dir in game ai dib files; do
  [ -d "$root/$dir" ] || continue
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|platform/)' "$root/$dir")
  if [ -n "$hits" ]; then
    echo "$dir/ must not include SDL or the platform layer:"
    echo "$hits"
    status=1
  fi
done
# The core libraries link nothing of the window system either.
for dir in game ai dib files; do
  f="$root/$dir/CMakeLists.txt"
  [ -f "$f" ] || continue
  if grep -nE 'SDL|platform' "$f"; then
    echo "$f links the window system"
    status=1
  fi
done
# The file routines serve the game and the settings alike and depend on neither.
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$root/files" | grep -v '"files/')
if [ -n "$hits" ]; then
  echo "files/ must not include the rest of the program:"
  echo "$hits"
  status=1
fi
if grep -nE 'target_link_libraries' "$root/files/CMakeLists.txt"; then
  echo "files/ links nothing of the program"
  status=1
fi
exit $status
