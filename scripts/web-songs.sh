#!/usr/bin/env bash
# Renders the songs of a native build (SONG*.MID) for the page with FluidSynth and the same
# soundfont as the desktop, into Ogg Vorbis that the page's mixer plays.
# The page keeps each song's own name (the game asks for SONG0.MID); the mixer tells the
# format from the file's first bytes, not from its name.
# Usage: web-songs.sh NATIVE_BIN_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
in=$1 out=$2
font=/usr/share/sounds/sf2/TimGM6mb.sf2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for mid in "$in"/SONG*.MID; do
  name=$(basename "$mid")
  # Louder than FluidSynth's default: the game plays its songs at half volume under the effects.
  fluidsynth -q -n -i -g 0.6 -r 44100 -F "$tmp/${name%.MID}.wav" "$font" "$mid" >/dev/null 2>&1
  # FluidSynth renders seconds of dying sound past the last event; the song loops at its last
  # event, as on the desktop, so it is cut there (to the sample; Vorbis keeps exact lengths).
  seconds=$(python3 "$here/midi-length.py" "$mid")
  sox "$tmp/${name%.MID}.wav" "$tmp/${name%.MID}-cut.wav" trim 0 "$seconds"
  oggenc -Q -q 3 -o "$out/$name" "$tmp/${name%.MID}-cut.wav"
done
