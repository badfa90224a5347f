#include "game/savefile.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

const char kSaveHeader[] = "Wopple? Save Game File";

namespace {

constexpr size_t kHeaderTestLength = 20;

bool HeaderMatches(const char* id) {
  for (size_t i = 0; i < kHeaderTestLength; ++i) {
    const int a = std::tolower(static_cast<unsigned char>(id[i]));
    const int b = std::tolower(static_cast<unsigned char>(kSaveHeader[i]));
    if (a != b) return false;
    if (a == 0) break;
  }
  return true;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool SideIsWhole(const GAME_DATA& g, int p) {
  const int goal = GoalRow(static_cast<int16_t>(p));
  const int home = HomeRow(static_cast<int16_t>(p));
  if (g.squares[0][goal].stones[p] != 0) return false;
  int stones = g.squares[0][home].stones[p] + g.score[p];
  for (int c = 0; c < kLanes; ++c) {
    for (int r = 1; r <= 13; ++r) stones += g.squares[c][r].stones[p];
  }
  if (g.HoldX != -1 && g.player == p) ++stones;
  return stones == kStonesPerSide;
}

}  // namespace

bool RecordIsPlayable(const GAME_DATA& g) {
  // A negative turn would reach zero at the game's end, where the score divides by it.
  if (g.turn < 0) return false;
  if (!InRange(g.player, 0, 1)) return false;
  for (int p = 0; p < 2; ++p) {
    if (!InRange(g.ptype[p], 0, 2) || !InRange(g.personality[p], 0, 2)) return false;
    if (!InRange(g.Dice[p], 0, 6) || !InRange(g.score[p], 0, 12)) return false;
    if (std::memchr(g.names[p], 0, sizeof g.names[p]) == nullptr) return false;
  }
  if (!InRange(g.moveCount, 0, kMaxMoves)) return false;
  for (int i = 0; i < g.moveCount; ++i) {
    const MOVES& m = g.Moves[i];
    if (!InRange(m.row, 0, 14) || !InRange(m.col, 0, 2) || !InRange(m.die, 0, 2)) return false;
  }
  const bool held = g.HoldX != -1 || g.HoldY != -1;
  if (held && (!InRange(g.HoldX, 0, 2) || !InRange(g.HoldY, 0, 14))) return false;

  for (int r : {0, 14}) {
    for (int c = 1; c < kLanes; ++c) {
      if (g.squares[c][r].stones[0] != 0 || g.squares[c][r].stones[1] != 0) return false;
    }
  }
  for (int c = 0; c < kLanes; ++c) {
    for (int r = 1; r <= 13; ++r) {
      const SQUARE_DATA& sq = g.squares[c][r];
      if (sq.stones[0] > 2 || sq.stones[1] > 2) return false;
      if (sq.stones[0] > 0 && sq.stones[1] > 0) return false;
    }
  }
  return SideIsWhole(g, 0) && SideIsWhole(g, 1);
}

int16_t ReadSaveGameFile(const char* filename) {
  std::FILE* f = std::fopen(filename, "rb");
  if (f == nullptr) return 0;
  GAME_DATA scratch;
  const size_t got = std::fread(&scratch, 1, sizeof scratch, f);
  if (std::fclose(f) != 0) return 0;
  if (got != sizeof scratch) return 0;
  if (!HeaderMatches(scratch.header) || !RecordIsPlayable(scratch)) return 0;
  save = scratch;
  return 1;
}

int16_t WriteSaveGameFile(const char* filename) {
  // Write beside the old file and swap it in, so a failed save never destroys it.
  const std::string temp = std::string(filename) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return 0;
  bool ok = std::fwrite(&save, 1, sizeof save, f) == sizeof save;
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), filename) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok ? 1 : 0;
}
