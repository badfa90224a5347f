#!/usr/bin/env bash
# Renders the songs of a native build (SONG*.MID) for the page with FluidSynth and the same
# soundfont as the desktop, into Ogg Vorbis that the page's mixer plays.
# The page keeps each song's own name (the game asks for SONG0.MID); the mixer tells the
# format from the file's first bytes, not from its name.
# Usage: web-songs.sh NATIVE_BIN_DIR OUT_DIR
set -euo pipefail
in=$1 out=$2
font=/usr/share/sounds/sf2/TimGM6mb.sf2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for mid in "$in"/SONG*.MID; do
  name=$(basename "$mid")
  # Louder than FluidSynth's default: the game plays its songs at half volume under the effects.
  fluidsynth -q -n -i -g 0.6 -r 44100 -F "$tmp/${name%.MID}.wav" "$font" "$mid" >/dev/null 2>&1
  oggenc -Q -q 3 -o "$out/$name" "$tmp/${name%.MID}.wav"
done
