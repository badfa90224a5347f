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
  for (int i = 0; i < save.moveCount; ++i) {
    MOVES& m = save.Moves[i];
    if (m.row == row && (goal || m.col == col)) {
      if (value < DieValue(m.die)) m.die = die;
      return;
    }
  }

  if (goal) {
    for (int16_t lane = 0; lane < kLanes; ++lane) save.Moves[save.moveCount++] = MOVES{row, lane, die};
  } else {
    save.Moves[save.moveCount++] = MOVES{row, col, die};
  }
}

namespace {

// AddMove while MakeMoves builds a list from empty (the squares listed so far are the bits
// of `listed`), in plain ints: the computer player runs it for every destination it rates.
inline void AddListed(int col, int row, int player, int die) {
  if (row < 0 || row > 14 || col < 0 || col > 2) return;
  const bool goal = row == 0 || row == 14;
  if (!goal) {
    const uint8_t* stones = save.squares[col][row].stones;
    if ((stones[0] | stones[1]) >= 2) return;  // either side has two there
  } else if (row != GoalRow(static_cast<int16_t>(player))) {
    return;
  }

  reached[die] = true;
  const int key = row * kLanes + (goal ? 0 : col);
  if ((listed >> key) & 1) {
    MOVES& m = save.Moves[place[key]];
    if (DieValue(static_cast<int16_t>(die)) < DieValue(m.die)) m.die = static_cast<int16_t>(die);
    return;
  }
  listed |= uint64_t{1} << key;
  place[key] = static_cast<int8_t>(save.moveCount);
  MOVES* out = save.Moves + save.moveCount;
  if (goal) {
    for (int lane = 0; lane < kLanes; ++lane)
      out[lane] = MOVES{static_cast<int16_t>(row), static_cast<int16_t>(lane), static_cast<int16_t>(die)};
    save.moveCount = static_cast<int16_t>(save.moveCount + kLanes);
  } else {
    *out = MOVES{static_cast<int16_t>(row), static_cast<int16_t>(col), static_cast<int16_t>(die)};
    ++save.moveCount;
  }
}

// The destinations with one die and with both, through `add` (AddMove or AddListed).
template <void (*add)(int, int, int, int)>
void One(int col, int row, int player) {
  const int s = Direction(static_cast<int16_t>(player));
  for (int i = 0; i < 2 && save.moveCount < kMaxMoves; ++i) {
    const int d = save.Dice[i];
    if (d < 1) continue;
    add(col, row + s * d, player, i);
    const int side = d % 2 == 1 ? col - s : col + s;
    add(side, row + s * (d - 1), player, i);
  }
}

template <void (*add)(int, int, int, int)>
void Two(int col, int row, int player) {
  const int d0 = save.Dice[0];
  const int d1 = save.Dice[1];
  if (d0 < 1 || d1 < 1) return;
  const int s = Direction(static_cast<int16_t>(player));
  const int total = d0 + d1;
  const int r1 = row + s * (total - 1);
  const int r2 = row + s * (total - 2);
  add(col, row + s * total, player, 2);
  const bool odd0 = d0 % 2 == 1;
  const bool odd1 = d1 % 2 == 1;
  if (odd0 && odd1) {
    add(col - s, r1, player, 2);
    add(col - 2 * s, r2, player, 2);
  } else if (!odd0 && !odd1) {
    add(col + s, r1, player, 2);
    add(col + 2 * s, r2, player, 2);
  } else {
    add(col - 1, r1, player, 2);
    add(col + 1, r1, player, 2);
    add(col, r2, player, 2);
  }
}

void AddAny(int col, int row, int player, int die) {
  AddMove(static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(player),
          static_cast<int16_t>(die));
}

}  // namespace

void MakeOne(int16_t col, int16_t row, int16_t player) { One<AddAny>(col, row, player); }

void MakeTwo(int16_t col, int16_t row, int16_t player) { Two<AddAny>(col, row, player); }

void MakeMoves(int16_t col, int16_t row, int16_t player) {
  ResetMoveList();
  reached[0] = reached[1] = reached[2] = false;
  listed = 0;
  if (row == 0 || row == 14) {
    for (int c = 0; c < kLanes; ++c) {
      One<AddListed>(c, row, player);
      Two<AddListed>(c, row, player);
    }
  } else {
    One<AddListed>(col, row, player);
    Two<AddListed>(col, row, player);
  }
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
