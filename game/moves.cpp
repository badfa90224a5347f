#include "game/moves.h"

#include <cstring>

#include "game/board.h"

namespace {

// Which die codes reached at least one legal destination in the latest list. A destination
// offered by two codes keeps only one of them in the list, but both dice were usable.
bool reached[3];

// While MakeMoves builds a list from empty, the squares listed so far are kept as bits, with
// each one's place in the list, so that a destination reached again is found without a
// scan. A goal's three entries are kept under lane 0, where the first of them stands.
bool building = false;
uint64_t listed = 0;
int8_t place[kRows * kLanes];

int16_t DieValue(int16_t die) { return die == 2 ? save.Dice[0] + save.Dice[1] : save.Dice[die]; }

// With stones at home the side may move as soon as any of its stones has somewhere to go.
// The offered list is the caller's and is left exactly as it was.
int16_t AnyDestination(int16_t player) {
  MOVES kept[kMaxMoves];
  std::memcpy(kept, save.Moves, sizeof kept);
  const int16_t keptCount = save.moveCount;
  bool found = false;
  MakeMoves(0, HomeRow(player), player);
  found = save.moveCount > 0;
  for (int16_t col = 0; col < kLanes && !found; ++col) {
    for (int16_t row = 1; row <= 13 && !found; ++row) {
      if (StonesOnSquare(col, row, player) == 0) continue;
      MakeMoves(col, row, player);
      found = save.moveCount > 0;
    }
  }
  std::memcpy(save.Moves, kept, sizeof kept);
  save.moveCount = keptCount;
  return found ? 1 : 0;
}

}  // namespace

void ResetMoveList() {
  save.moveCount = 0;
  std::memset(save.Moves, 0xFF, sizeof save.Moves);  // every field -1
}

void AddMove(int16_t col, int16_t row, int16_t player, int16_t die) {
  if (row < 0 || row > 14 || col < 0 || col > 2) return;
  const bool goal = row == 0 || row == 14;
  if (!goal) {
    if (StonesOnSquare(col, row, 0) >= 2 || StonesOnSquare(col, row, 1) >= 2) return;
  } else if (row != GoalRow(player)) {
    return;
  }

  reached[die] = true;
  const int16_t value = DieValue(die);
  if (building) {
    const int key = row * kLanes + (goal ? 0 : col);
    if ((listed >> key) & 1) {
      MOVES& m = save.Moves[place[key]];
      if (value < DieValue(m.die)) m.die = die;
      return;
    }
    listed |= uint64_t{1} << key;
    place[key] = static_cast<int8_t>(save.moveCount);
  } else {
    for (int i = 0; i < save.moveCount; ++i) {
      MOVES& m = save.Moves[i];
      if (m.row == row && (goal || m.col == col)) {
        if (value < DieValue(m.die)) m.die = die;
        return;
      }
    }
  }

  if (goal) {
    for (int16_t lane = 0; lane < kLanes; ++lane) save.Moves[save.moveCount++] = MOVES{row, lane, die};
  } else {
    save.Moves[save.moveCount++] = MOVES{row, col, die};
  }
}

void MakeOne(int16_t col, int16_t row, int16_t player) {
  const int16_t s = Direction(player);
  for (int16_t i = 0; i < 2 && save.moveCount < kMaxMoves; ++i) {
    const int16_t d = save.Dice[i];
    if (d < 1) continue;
    AddMove(col, row + s * d, player, i);
    const int16_t side = d % 2 == 1 ? col - s : col + s;
    AddMove(side, row + s * (d - 1), player, i);
  }
}

void MakeTwo(int16_t col, int16_t row, int16_t player) {
  const int16_t d0 = save.Dice[0];
  const int16_t d1 = save.Dice[1];
  if (d0 < 1 || d1 < 1) return;
  const int16_t s = Direction(player);
  const int16_t total = d0 + d1;
  const int16_t r1 = row + s * (total - 1);
  const int16_t r2 = row + s * (total - 2);
  AddMove(col, row + s * total, player, 2);
  const bool odd0 = d0 % 2 == 1;
  const bool odd1 = d1 % 2 == 1;
  if (odd0 && odd1) {
    AddMove(col - s, r1, player, 2);
    AddMove(col - 2 * s, r2, player, 2);
  } else if (!odd0 && !odd1) {
    AddMove(col + s, r1, player, 2);
    AddMove(col + 2 * s, r2, player, 2);
  } else {
    AddMove(col - 1, r1, player, 2);
    AddMove(col + 1, r1, player, 2);
    AddMove(col, r2, player, 2);
  }
}

void MakeMoves(int16_t col, int16_t row, int16_t player) {
  ResetMoveList();
  reached[0] = reached[1] = reached[2] = false;
  building = true;
  listed = 0;
  if (row == 0 || row == 14) {
    for (int16_t c = 0; c < kLanes; ++c) {
      MakeOne(c, row, player);
      MakeTwo(c, row, player);
    }
  } else {
    MakeOne(col, row, player);
    MakeTwo(col, row, player);
  }
  building = false;
}

int16_t MoveValid(int16_t col, int16_t row) {
  for (int i = 0; i < save.moveCount; ++i) {
    if (save.Moves[i].row == row && save.Moves[i].col == col) return CUR_MOVE;
  }
  return CUR_NO;
}

int16_t CanMove(int16_t player) {
  if (save.Dice[0] == 0 && save.Dice[1] == 0) return 0;
  if (StonesOnSquare(0, HomeRow(player), player) > 0) return AnyDestination(player);

  bool satisfied[2] = {save.Dice[0] < 1, save.Dice[1] < 1};
  for (int16_t col = 0; col < kLanes; ++col) {
    for (int16_t row = 1; row <= 13; ++row) {
      if (StonesOnSquare(col, row, player) > 0) {
        MakeMoves(col, row, player);
        const bool any = reached[0] || reached[1] || reached[2];
        if (reached[2] || (any && save.score[player] >= 11)) {
          satisfied[0] = satisfied[1] = true;
        } else {
          satisfied[0] = satisfied[0] || reached[0];
          satisfied[1] = satisfied[1] || reached[1];
        }
      }
      if (satisfied[0] && satisfied[1]) return 1;
    }
  }
  return 0;
}
