// Makes the game's sound effects and songs into the folder given as the argument.
// Always the same bytes, so the build is reproducible.
#include <cstdio>
#include <string>

#include "effects.h"
#include "songs.h"
#include "themed.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  bool ok = true;
  auto wav = [&](const std::string& name, const Sound& s, double peak) { ok = WriteWav(dir + name, s, peak) && ok; };
  // Peaks set the loudness of each effect against the others.
  wav("GIVEDICE.WAV", GiveDice(), 0.6);
  wav("DICEROLL.WAV", DiceRoll(), 0.8);
  wav("DICECLAY.WAV", DiceClay(), 0.7);
  wav("BOO.WAV", Boo(), 0.7);
  wav("WIN0.WAV", Win(0), 0.75);
  wav("WIN1.WAV", Win(1), 0.75);
  for (int theme = 0; theme <= 1; ++theme) {
    const std::string n = std::to_string(theme) + ".WAV";
    wav("PICKUP" + n, PickUp(theme), 0.4);
    wav("PUTDOWN" + n, PutDown(theme), 0.8);
    wav("CAPTURE" + n, Capture(theme), 0.9);
    wav("CANCEL" + n, Cancel(theme), 0.5);
    wav("SCORE" + n, Score(theme), 0.7);
  }
  for (int theme = 2; theme <= 6; ++theme) {
    const std::string n = std::to_string(theme) + ".WAV";
    // Space's bleeps are square-ish tones, far denser than struck sounds: at the same peak
    // they would be several times as loud.
    const double k = theme == 5 ? 0.35 : 1.0;
    wav("PICKUP" + n, ThemedEffect(theme, BoardFx::kPickUp), 0.4 * k);
    wav("PUTDOWN" + n, ThemedEffect(theme, BoardFx::kPutDown), 0.8 * k);
    wav("CAPTURE" + n, ThemedEffect(theme, BoardFx::kCapture), 0.9);
    wav("CANCEL" + n, ThemedEffect(theme, BoardFx::kCancel), 0.5 * k);
    wav("SCORE" + n, ThemedEffect(theme, BoardFx::kScore), 0.7 * k);
  }
  for (int song = 0; song <= 6; ++song) ok = WriteSong(song, dir + "SONG" + std::to_string(song) + ".MID") && ok;
  if (!ok) std::fprintf(stderr, "%s: could not write into %s\n", argv[0], argv[1]);
  return ok ? 0 : 1;
}
