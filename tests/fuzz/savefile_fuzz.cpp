// Any bytes as a saved game: refused with the game untouched, or accepted as a playable one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/savefile.h"
#include "game/turns.h"

namespace {

std::string TempPath() {
  static const std::string path = "/tmp/wopple-fuzz-save-" + std::to_string(::getpid()) + ".sav";
  return path;
}

}  // namespace

// Seeds an empty corpus folder with a new game, so that the search starts past the header.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = *argc - 1; i > 0; --i) {
    const char* arg = (*argv)[i];
    if (arg[0] == '-') continue;
    InitGame(nullptr, 1);
    std::FILE* f = std::fopen((std::string(arg) + "/new-game.sav").c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(&save, 1, sizeof save, f);
      std::fclose(f);
    }
    break;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(TempPath().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::memset(&save, 0x5A, sizeof save);
  GAME_DATA before = save;
  if (ReadSaveGameFile(TempPath().c_str()) == 1) {
    if (!RecordIsPlayable(save) || size < sizeof save || std::memcmp(&save, data, sizeof save) != 0) std::abort();
  } else if (std::memcmp(&save, &before, sizeof save) != 0) {
    std::abort();
  }
  return 0;
}
