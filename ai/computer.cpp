#include <cstdlib>

#include "ai/ai.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/services.h"
#include "game/turns.h"

namespace {

// The squares a side can move a stone from, in the order they are rated: from its home
// towards its goal, lane by lane. The home pool counts once, in lane 0.
struct Origins {
  int count = 0;
  int8_t row[kRows * kLanes];
  int8_t col[kRows * kLanes];
};

Origins FindOrigins(int16_t player) {
  Origins o;
  const int16_t step = Direction(player);
  for (int row = HomeRow(player); row != GoalRow(player); row += step) {
    const int lanes = row == 0 || row == kRows - 1 ? 1 : kLanes;
    for (int col = 0; col < lanes; ++col) {
      if (save.squares[col][row].stones[player] == 0) continue;
      o.row[o.count] = static_cast<int8_t>(row);
      o.col[o.count++] = static_cast<int8_t>(col);
    }
  }
  return o;
}

// Leaves the list of the last square rated; the caller empties it once it is done rating.
void RateFrom(AI_MOVE& move, const Origins& o) {
  for (int i = 0; i < o.count; ++i) GetMoveValue(move, o.row[i], o.col[i]);
}

}  // namespace

void GetBestMove(AI_MOVE& move) {
  RateFrom(move, FindOrigins(move.player));
  ResetMoveList();
}

PERSONALITIES ComputerPersonality() {
  const int16_t p = save.player;
  const int16_t o = p == 0 ? 1 : 0;
  if (save.score[o] > save.score[p] + 3) return AI_AGGRESSIVE;
  if (save.score[p] > 8) return AI_DEFENSIVE;
  return save.personality[p];
}

int ChooseComputerMove(PERSONALITIES personality) {
  const int16_t p = save.player;
  // The three records start alike: the weights are tweaked once, from the same board.
  InitMoveData(aiMove[0], p, personality);
  TweakFactors(aiMove[0]);
  aiMove[1] = aiMove[0];
  aiMove[2] = aiMove[0];
  // The three searches differ only in the dice: the stones stay where they are.
  const Origins origins = FindOrigins(p);
  RateFrom(aiMove[0], origins);
  if (save.Dice[0] > 0) {
    const int16_t second = save.Dice[1];
    save.Dice[1] = 0;
    RateFrom(aiMove[1], origins);
    save.Dice[1] = second;
    const int16_t first = save.Dice[0];
    save.Dice[0] = 0;
    RateFrom(aiMove[2], origins);
    save.Dice[0] = first;
  }
  ResetMoveList();

  return PickCandidate();
}

int PickCandidate() {
  int chosen;
  if (aiMove[1].value + aiMove[2].value < aiMove[0].value) chosen = 0;
  else if (aiMove[1].value > aiMove[2].value) chosen = 1;
  else if (aiMove[2].value > -100) chosen = 2;
  else return -1;
  return aiMove[chosen].srow < 0 ? -1 : chosen;
}

void MakeMove(AI_MOVE& move, HWND hwnd) {
  GameServices& s = Services();
  const int x1 = move.srow * 32;
  const int y1 = move.scol * 64 + 32;
  const int x2 = move.drow * 32;
  const int y2 = move.drow == 0 || move.drow == 14 ? y1 : move.dcol * 64 + 32;
  int ax = std::abs(x2 - x1);
  int ay = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 8 : -8;
  const int sy = y2 >= y1 ? 8 : -8;

  save.HoldX = move.scol;
  save.HoldY = move.srow;
  TakeStone(move.scol, move.srow, move.player);
  s.PaintSquare(hwnd, move.scol, move.srow);

  const bool shows = s.ShowsMoves();
  int x = x1, y = y1;
  while ((ax > 0 || ay > 0) && shows) {
    s.PaintMove(hwnd, move.player, static_cast<int16_t>(x), static_cast<int16_t>(y));
    s.Pause(8);
    s.UnPaintMove(hwnd, static_cast<int16_t>(x), static_cast<int16_t>(y));
    if (ax > 0) {
      ax -= 8;
      x += sx;
    }
    if (ay > 0) {
      ay -= 8;
      y += sy;
    }
  }

  const int16_t rc = PutStone(move.dcol, move.drow, move.player, s.KeepsUndo() ? 1 : 0);
  s.PaintSquare(hwnd, move.dcol, move.drow);
  save.LastX = move.dcol;
  save.LastY = move.drow;
  save.HoldX = save.HoldY = -1;
  s.PaintSquare(hwnd, 0, move.player == 0 ? 14 : 0);

  switch (rc) {
    case PUT_CAPTURED:
      s.PlaySound(hwnd, FX_CAPTURE);
      s.Pause(800);
      break;
    case PUT_SCORED:
      s.PlaySound(hwnd, FX_SCORE);
      s.Pause(1000);
      break;
    default:
      s.PlaySound(hwnd, FX_PUTDOWN);
      s.Pause(800);
      break;
  }
}

int DoComputerMove(HWND hwnd) {
  const PERSONALITIES personality = ComputerPersonality();
  const int16_t n = personality == AI_AGGRESSIVE ? 3 : 2;
  halfRow = static_cast<int16_t>(save.player == 0 ? 7 + Random(n) : 7 - Random(n));
  const int chosen = ChooseComputerMove(personality);
  if (chosen < 0) return 0;
  MakeMove(aiMove[chosen], hwnd);
  return 1;
}

int PlayComputerTurn(HWND hwnd, bool (*cancelled)(HWND)) {
  if (RollAndCheck(hwnd) != 1) return 0;
  return PlayComputerMoves(hwnd, cancelled);
}

int PlayComputerMoves(HWND hwnd, bool (*cancelled)(HWND)) {
  const int16_t p = save.player;
  for (;;) {
    // With nothing worth playing the turn passes, so that no game waits for a move
    // that never comes.
    if (DoComputerMove(hwnd) == 0) {
      if (!cancelled(hwnd)) NextTurn(hwnd);
      return 0;
    }
    if (save.score[p] > 11) {
      EndGame(hwnd, p);
      return 1;
    }
    Services().PaintDice(hwnd, 0);
    if (CanMove(p) == 0) {
      if (!cancelled(hwnd)) NextTurn(hwnd);
      return 0;
    }
  }
}
