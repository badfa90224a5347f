// Any bytes as a settings file: every value read stays in the range the program relies on.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/themes.h"
#include "ini/ini.h"
#include "ini/profile.h"

namespace {

// The folder is made once per process, on the first call, and the startup path is set in the same
// step, so it is in place before ReloadProfile runs. The process id in the name keeps fuzzers
// running side by side from overwriting each other's WOPPLE.INI.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = "/tmp/wopple-fuzz-ini-" + std::to_string(::getpid());
    std::filesystem::create_directories(f);
    GetStartupPathFrom((f + "/wopple").c_str());
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Folder() + "/WOPPLE.INI";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ReloadProfile();

  GetBoard();
  GetMusic();
  GetSound();
  GetScores();
  GetMainWindow();
  if (BoardID < 0 || BoardID >= kBoardCount || (MusicOn != 0 && MusicOn != 1) || (SoundOn != 0 && SoundOn != 1))
    std::abort();
  // A name without a zero byte inside its array would send string functions past its end.
  for (const HIGH_SCORES& row : HighScores) {
    if (std::memchr(row.name, 0, sizeof row.name) == nullptr) std::abort();
  }
  // A write keeps whatever else the file held, as the program reads it.
  const int16_t board = BoardID, music = MusicOn;
  const POINT16 where = MainWindowPos;
  HIGH_SCORES scores[3];
  // The scores are copied because the second GetScores fills the same global table.
  std::memcpy(scores, HighScores, sizeof scores);
  SetSound(1);
  ReloadProfile();
  GetBoard();
  GetMusic();
  GetSound();
  GetScores();
  GetMainWindow();
  // The scores are compared as raw bytes, so whatever follows a name's terminator must also come
  // out the same from both reads.
  if (SoundOn != 1 || BoardID != board || MusicOn != music || MainWindowPos.x != where.x ||
      MainWindowPos.y != where.y || std::memcmp(scores, HighScores, sizeof scores) != 0) {
    std::abort();
  }
  return 0;
}
