#include "game/moves.h"

#include <cstring>

#include "game/board.h"

namespace {

// A destination offered by two codes keeps only one of them in the list, but both dice were
// usable: `reached` keeps which codes reached one. While MakeMoves builds a list from empty,
// the squares listed so far are bits of `listed`, with each one's place in the list, so that
// a destination reached again is found without a scan. A goal's three entries are kept
// under lane 0, where the first of them stands.

int16_t DieValue(const GAME_DATA& save, int16_t die) { return die == 2 ? save.Dice[0] + save.Dice[1] : save.Dice[die]; }

// With stones at home the side may move as soon as any of its stones has somewhere to go.
// The offered list is the caller's and is left exactly as it was.
int16_t AnyDestination(MATCH& m, int16_t player) {
  GAME_DATA& save = m.save;
  MOVES kept[kMaxMoves];
  std::memcpy(kept, save.Moves, sizeof kept);
  const int16_t keptCount = save.moveCount;
  bool found = false;
  MakeMoves(m, 0, HomeRow(player), player);
  found = save.moveCount > 0;
  for (int16_t col = 0; col < kLanes && !found; ++col) {
    for (int16_t row = 1; row <= 13 && !found; ++row) {
      if (StonesOnSquare(save, col, row, player) == 0) continue;
      MakeMoves(m, col, row, player);
      found = save.moveCount > 0;
    }
  }
  std::memcpy(save.Moves, kept, sizeof kept);
  save.moveCount = keptCount;
  return found ? 1 : 0;
}

}  // namespace

void ResetMoveList(MATCH& m) {
  m.save.moveCount = 0;
  std::memset(m.save.Moves, 0xFF, sizeof m.save.Moves);  // every field -1
}

void AddMove(MATCH& match, int16_t col, int16_t row, int16_t player, int16_t die) {
  GAME_DATA& save = match.save;
  if (row < 0 || row > 14 || col < 0 || col > 2) return;
  const bool goal = row == 0 || row == 14;
  if (!goal) {
    if (StonesOnSquare(save, col, row, 0) >= 2 || StonesOnSquare(save, col, row, 1) >= 2) return;
  } else if (row != GoalRow(player)) {
    return;
  }

  match.reached[die] = true;
  const int16_t value = DieValue(save, die);
  for (int i = 0; i < save.moveCount; ++i) {
    MOVES& m = save.Moves[i];
    if (m.row == row && (goal || m.col == col)) {
      if (value < DieValue(save, m.die)) m.die = die;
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
inline void AddListed(MATCH& match, int col, int row, int player, int die) {
  GAME_DATA& save = match.save;
  if (row < 0 || row > 14 || col < 0 || col > 2) return;
  const bool goal = row == 0 || row == 14;
  if (!goal) {
    const uint8_t* stones = save.squares[col][row].stones;
    if ((stones[0] | stones[1]) >= 2) return;  // either side has two there
  } else if (row != GoalRow(static_cast<int16_t>(player))) {
    return;
  }

  match.reached[die] = true;
  const int key = row * kLanes + (goal ? 0 : col);
  if ((match.listed >> key) & 1) {
    MOVES& m = save.Moves[match.place[key]];
    if (DieValue(save, static_cast<int16_t>(die)) < DieValue(save, m.die)) m.die = static_cast<int16_t>(die);
    return;
  }
  match.listed |= uint64_t{1} << key;
  match.place[key] = static_cast<int8_t>(save.moveCount);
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
template <void (*add)(MATCH&, int, int, int, int)>
void One(MATCH& m, int col, int row, int player) {
  const GAME_DATA& save = m.save;
  const int s = Direction(static_cast<int16_t>(player));
  for (int i = 0; i < 2 && save.moveCount < kMaxMoves; ++i) {
    const int d = save.Dice[i];
    if (d < 1) continue;
    add(m, col, row + s * d, player, i);
    const int side = d % 2 == 1 ? col - s : col + s;
    add(m, side, row + s * (d - 1), player, i);
  }
}

template <void (*add)(MATCH&, int, int, int, int)>
void Two(MATCH& m, int col, int row, int player) {
  const GAME_DATA& save = m.save;
  const int d0 = save.Dice[0];
  const int d1 = save.Dice[1];
  if (d0 < 1 || d1 < 1) return;
  const int s = Direction(static_cast<int16_t>(player));
  const int total = d0 + d1;
  const int r1 = row + s * (total - 1);
  const int r2 = row + s * (total - 2);
  add(m, col, row + s * total, player, 2);
  const bool odd0 = d0 % 2 == 1;
  const bool odd1 = d1 % 2 == 1;
  if (odd0 && odd1) {
    add(m, col - s, r1, player, 2);
    add(m, col - 2 * s, r2, player, 2);
  } else if (!odd0 && !odd1) {
    add(m, col + s, r1, player, 2);
    add(m, col + 2 * s, r2, player, 2);
  } else {
    add(m, col - 1, r1, player, 2);
    add(m, col + 1, r1, player, 2);
    add(m, col, r2, player, 2);
  }
}

void AddAny(MATCH& m, int col, int row, int player, int die) {
  AddMove(m, static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(player),
          static_cast<int16_t>(die));
}

}  // namespace

void MakeOne(MATCH& m, int16_t col, int16_t row, int16_t player) { One<AddAny>(m, col, row, player); }

void MakeTwo(MATCH& m, int16_t col, int16_t row, int16_t player) { Two<AddAny>(m, col, row, player); }

void MakeMoves(MATCH& m, int16_t col, int16_t row, int16_t player) {
  ResetMoveList(m);
  m.reached[0] = m.reached[1] = m.reached[2] = false;
  m.listed = 0;
  if (row == 0 || row == 14) {
    for (int c = 0; c < kLanes; ++c) {
      One<AddListed>(m, c, row, player);
      Two<AddListed>(m, c, row, player);
    }
  } else {
    One<AddListed>(m, col, row, player);
    Two<AddListed>(m, col, row, player);
  }
}

int16_t MoveValid(const MATCH& m, int16_t col, int16_t row) {
  const GAME_DATA& save = m.save;
  for (int i = 0; i < save.moveCount; ++i) {
    if (save.Moves[i].row == row && save.Moves[i].col == col) return CUR_MOVE;
  }
  return CUR_NO;
}

int16_t CanMove(MATCH& m, int16_t player) {
  const GAME_DATA& save = m.save;
  const bool* reached = m.reached;
  if (save.Dice[0] == 0 && save.Dice[1] == 0) return 0;
  if (StonesOnSquare(save, 0, HomeRow(player), player) > 0) return AnyDestination(m, player);

  bool satisfied[2] = {save.Dice[0] < 1, save.Dice[1] < 1};
  for (int16_t col = 0; col < kLanes; ++col) {
    for (int16_t row = 1; row <= 13; ++row) {
      if (StonesOnSquare(save, col, row, player) > 0) {
        MakeMoves(m, col, row, player);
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
