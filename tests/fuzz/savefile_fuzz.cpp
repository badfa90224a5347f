// Any bytes as a saved game: refused with the game untouched, or accepted as a playable one
// that the engine then plays to its end, as `wopple-cli simulate` plays, without a hang;
// every position on the way, as a file would keep it, loads again. A game saved finished
// ends as it is.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ai/ai.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/turns.h"

namespace {

MATCH game;
GAME_DATA& save = game.save;

std::string TempPath() {
  static const std::string path = "/tmp/wopple-fuzz-save-" + std::to_string(::getpid()) + ".sav";
  return path;
}

constexpr int kTurnLimit = 5000;

bool StonesBalance() {
  for (int16_t p = 0; p < 2; ++p) {
    int stones = save.score[p] + StonesOnSquare(game, 0, HomeRow(p), p);
    for (int16_t c = 0; c < kLanes; ++c) {
      for (int16_t r = 1; r <= 13; ++r) stones += StonesOnSquare(game, c, r, p);
    }
    if (save.HoldX != -1 && save.player == p) ++stones;
    if (stones != kStonesPerSide) return false;
  }
  return true;
}

// What a command would write after this move must load again.
void CheckWritable(const MATCH& m, void*) {
  if (!RecordIsPlayable(m.save)) std::abort();
}

// Both sides to the computer, as the engine's own games are played; a stone in hand goes
// back first, as the computer's turn does in the window.
void PlayToTheEnd() {
  const int16_t winner = Winner(save);
  if (winner >= 0) {
    if (winner != save.player) std::abort();
    EndGame(game, winner, nullptr);
    return;
  }
  SeedRandom(1);
  save.ptype[0] = save.ptype[1] = PTYPE_COMPUTER;
  if (save.HoldX != -1) {
    PutStone(game, save.HoldX, save.HoldY, save.player, 0);
    save.HoldX = save.HoldY = -1;
    ResetMoveList(game);
  }
  int ended = 0;
  for (int turns = 0; ended == 0; ++turns) {
    if (turns > kTurnLimit || !StonesBalance()) std::abort();
    ended = save.Dice[0] == 0 && save.Dice[1] == 0 ? PlayComputerTurn(game, 1, CheckWritable)
                                                   : PlayComputerMoves(game, 1, CheckWritable);
    CheckWritable(game, nullptr);
  }
}

}  // namespace

// Seeds an empty corpus folder with a new game, so that the search starts past the header.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = *argc - 1; i > 0; --i) {
    const char* arg = (*argv)[i];
    if (arg[0] == '-') continue;
    InitGame(game, 1);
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
  if (ReadSaveGameFile(game, TempPath().c_str()) == 1) {
    if (!RecordIsPlayable(save) || size < sizeof save || std::memcmp(&save, data, sizeof save) != 0) std::abort();
    PlayToTheEnd();
  } else if (std::memcmp(&save, &before, sizeof save) != 0) {
    std::abort();
  }
  return 0;
}
