#!/usr/bin/env bash
# The page's sounds, from a native build: the songs (SONG*.MID) rendered with FluidSynth and
# the same soundfont as the desktop, and the effects (*.WAV), all as Ogg Vorbis, which the
# page's mixer plays. The page fetches them after its first picture (a song only when its
# theme plays), so they are small.
# Each file keeps the name the game asks for (SONG0.MID, DICEROLL.WAV); the mixer tells the
# format from the file's first bytes, not from its name. OUT_DIR/sounds.json lists them with
# their sizes.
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
# The effects: short, so a lower quality is not heard; Vorbis keeps their exact length.
for wav in "$in"/*.WAV; do
  oggenc -Q -q 2 -o "$out/$(basename "$wav")" "$wav"
done
{
  echo '{'
  first=1
  for f in "$out"/*.WAV "$out"/SONG*.MID; do
    [ $first -eq 1 ] || echo ','
    first=0
    printf '  "%s": %s' "$(basename "$f")" "$(stat -c %s "$f")"
  done
  echo
  echo '}'
} >"$out/sounds.json"
