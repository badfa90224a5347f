/*
 * Turns an effect or song number into a path and plays it on Sound or Music. Both functions test
 * their switch on each call, build the name in the shared tmpStr and give it up if it was cut.
 * After the play command they call the yield hook once.
 */
#include <cstdio>

#include "base/ids.h"
#include "base/random.h"
#include "base/scratch.h"
#include "mci/mci.h"

const char* const FxFile[10] = {"GIVEDICE", "DICEROLL", "DICECLAY", "PICKUP", "PUTDOWN",
                                "CAPTURE",  "CANCEL",   "SCORE",    "BOO",    "WIN"};

namespace {

void NoYield() {}
void (*yieldOnce)() = NoYield;

// A name cut short by the scratch buffer would name another file: such a name is not played.
bool Fits(int written) { return written >= 0 && static_cast<size_t>(written) < sizeof tmpStr; }

}  // namespace

void SetMciYield(void (*yield)()) { yieldOnce = yield != nullptr ? yield : NoYield; }

void PlaySound(HWND hwnd, int fx) {
  if (SoundOn != 1) return;
  if (fx < FX_GIVEDICE || fx > FX_WIN) return;  // the table has exactly ten entries
  int written;
  // These effects have one recording per board: PICKUP with BoardID 2 gives PICKUP2.WAV.
  if (fx >= FX_PICKUP && fx <= FX_SCORE) {
    written = std::snprintf(tmpStr, sizeof tmpStr, "%s%s%s%d%s", StartupPath, ".\\", FxFile[fx], BoardID, ".WAV");
  } else if (fx == FX_WIN) {
    written = std::snprintf(tmpStr, sizeof tmpStr, "%s%s%s%d%s", StartupPath, ".\\", FxFile[fx], Random(2), ".WAV");
  } else {
    written = std::snprintf(tmpStr, sizeof tmpStr, "%s%s%s%s", StartupPath, ".\\", FxFile[fx], ".WAV");
  }
  if (!Fits(written)) return;
  Sound.Play(hwnd, tmpStr, 0);
  yieldOnce();
}

void PlayMusic(HWND hwnd, int song) {
  if (MusicOn != 1 || song < 0) return;
  // Closing comes before the name check, so a name that does not fit still ends the old song.
  Music.Close();
  if (!Fits(std::snprintf(tmpStr, sizeof tmpStr, "%s%sSONG%d.MID", StartupPath, ".\\", song))) return;
  Music.Play(hwnd, tmpStr, 1);
  yieldOnce();
}
