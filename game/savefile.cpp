#include "game/savefile.h"

#include <cctype>
#include <cstring>
#include <string>

#include "files/replace.h"
#include "game/moves.h"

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

// A held stone must be one the side could have lifted, with the destinations it was offered.
bool HeldStoneIsLiftable(const GAME_DATA& g) {
  const int16_t p = g.player;
  const int16_t other = p == 0 ? 1 : 0;
  if (g.HoldY == GoalRow(p)) return false;
  if (g.HoldY == HomeRow(p)) {
    if (g.HoldX != 0) return false;
  } else {
    const SQUARE_DATA& sq = g.squares[g.HoldX][g.HoldY];
    if (sq.stones[other] != 0 || sq.stones[p] >= 2) return false;
  }
  if (g.Dice[0] == 0 && g.Dice[1] == 0) return false;
  // The list is the one lifting the stone makes.
  MATCH probe;
  probe.save = g;
  MakeMoves(probe, g.HoldX, g.HoldY, p);
  return probe.save.moveCount == g.moveCount &&
         std::memcmp(probe.save.Moves, g.Moves, sizeof(MOVES) * static_cast<size_t>(g.moveCount)) == 0;
}

bool NameIsText(const char* name, size_t size) {
  for (size_t i = 0; i < size && name[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

bool RecordIsPlayable(const GAME_DATA& g) {
  // A negative turn would reach zero at the game's end, where the score divides by it.
  if (g.turn < 0) return false;
  if (!InRange(g.player, 0, 1)) return false;
  for (int p = 0; p < 2; ++p) {
    if (!InRange(g.ptype[p], 0, 2) || !InRange(g.personality[p], 0, AI_EXPERT)) return false;
    if (!InRange(g.Dice[p], 0, 6) || !InRange(g.score[p], 0, 12)) return false;
    if (std::memchr(g.names[p], 0, sizeof g.names[p]) == nullptr) return false;
    if (!NameIsText(g.names[p], sizeof g.names[p])) return false;
    if (g.games[p] < 0) return false;
  }
  // A tournament decided at the last game's end has already made way for a new game.
  if (g.tournament == 1) {
    const int lead = g.games[0] > g.games[1] ? g.games[0] - g.games[1] : g.games[1] - g.games[0];
    if (g.games[0] + g.games[1] >= 4 && lead >= 2) return false;
  }
  if (!InRange(g.moveCount, 0, kMaxMoves)) return false;
  for (int i = 0; i < g.moveCount; ++i) {
    const MOVES& m = g.Moves[i];
    if (!InRange(m.row, 0, 14) || !InRange(m.col, 0, 2) || !InRange(m.die, 0, 2)) return false;
  }
  const bool held = g.HoldX != -1 || g.HoldY != -1;
  if (held && (!InRange(g.HoldX, 0, 2) || !InRange(g.HoldY, 0, 14))) return false;
  // Twelve points end the game at once: only the side that just scored them, with nothing
  // in hand, can be seen with them (a game played to its end and saved by the engine).
  for (int p = 0; p < 2; ++p) {
    if (g.score[p] == kStonesPerSide && (p != g.player || held || g.score[1 - p] == kStonesPerSide)) return false;
  }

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
  if (!SideIsWhole(g, 0) || !SideIsWhole(g, 1)) return false;
  return !held || HeldStoneIsLiftable(g);
}

int16_t ReadSaveGameFile(GAME_DATA& save, const char* filename) {
  std::string bytes;
  if (ReadPlainFile(filename, bytes, sizeof(GAME_DATA)) != 1 || bytes.size() != sizeof(GAME_DATA)) return 0;
  GAME_DATA scratch;
  std::memcpy(&scratch, bytes.data(), sizeof scratch);
  if (!HeaderMatches(scratch.header) || !RecordIsPlayable(scratch)) return 0;
  save = scratch;
  return 1;
}

int16_t ReadSaveGameFile(MATCH& m, const char* filename) {
  GAME_DATA g;
  if (ReadSaveGameFile(g, filename) != 1) return 0;
  m.save = g;
  m.stackCount = 0;
  return 1;
}

int16_t WriteSaveGameFile(const GAME_DATA& save, const char* filename) {
  return static_cast<int16_t>(ReplaceWholeFile(filename, &save, sizeof save));
}
