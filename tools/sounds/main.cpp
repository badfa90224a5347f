// Makes the game's sound effects and songs into the folder given as the argument.
// Always the same bytes, so the build is reproducible.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/themes.h"
#include "effects.h"
#include "songs.h"
#include "themed.h"

int main(int argc, char** argv) {
  // The build names the files it expects from its own count of the themes: a count that
  // differs from the table's would leave files out of the build's list.
  if (argc != 3 || std::atoi(argv[2]) != kBoardCount) {
    std::fprintf(stderr, "usage: %s FOLDER THEMES (THEMES = the %d rows of base/themes.h)\n", argv[0], kBoardCount);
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
  const struct {
    const char* name;
    BoardFx fx;
  } boardFx[] = {{"PICKUP", BoardFx::kPickUp},
                 {"PUTDOWN", BoardFx::kPutDown},
                 {"CAPTURE", BoardFx::kCapture},
                 {"CANCEL", BoardFx::kCancel},
                 {"SCORE", BoardFx::kScore}};
  for (int theme = 0; theme < kBoardCount; ++theme) {
    const ThemeEffects recipe = kBoardThemes[theme].effects;
    for (const auto& e : boardFx)
      wav(e.name + std::to_string(theme) + ".WAV", BoardEffect(recipe, e.fx), BoardEffectPeak(recipe, e.fx));
    ok = WriteSong(kBoardThemes[theme].song, dir + "SONG" + std::to_string(theme) + ".MID") && ok;
  }
  if (!ok) std::fprintf(stderr, "%s: could not write into %s\n", argv[0], argv[1]);
  return ok ? 0 : 1;
}
