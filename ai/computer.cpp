#include "ai/ai.h"
#include "base/random.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

// The squares a side can move a stone from, in the order they are rated: from its home
// towards its goal, lane by lane. The home pool counts once, in lane 0.
struct Origins {
  int count = 0;
  int8_t row[kRows * kLanes];
  int8_t col[kRows * kLanes];
};

Origins FindOrigins(const GAME_DATA& save, int16_t player) {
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
void RateFrom(MATCH& m, const AI_CONTEXT& c, AI_MOVE& move, const Origins& o) {
  for (int i = 0; i < o.count; ++i) GetMoveValue(m, c, move, o.row[i], o.col[i]);
}

}  // namespace

void GetBestMove(MATCH& m, const AI_CONTEXT& c, AI_MOVE& move) {
  RateFrom(m, c, move, FindOrigins(m.save, move.player));
  ResetMoveList(m);
}

PERSONALITIES ComputerPersonality(const MATCH& m) {
  const GAME_DATA& save = m.save;
  const int16_t p = save.player;
  const int16_t o = OtherSide(p);
  if (save.score[o] > save.score[p] + 3) return AI_AGGRESSIVE;
  if (save.score[p] > 8) return AI_DEFENSIVE;
  return save.personality[p];
}

int ChooseComputerMove(MATCH& m, AI_CONTEXT& c, PERSONALITIES personality) {
  GAME_DATA& save = m.save;
  AI_MOVE* aiMove = c.aiMove;
  const int16_t p = save.player;
  // The three records start alike: the weights are tweaked once, from the same board.
  InitMoveData(aiMove[0], p, personality);
  TweakFactors(m, c, aiMove[0]);
  aiMove[1] = aiMove[0];
  aiMove[2] = aiMove[0];
  // The three searches differ only in the dice: the stones stay where they are.
  const Origins origins = FindOrigins(save, p);
  RateFrom(m, c, aiMove[0], origins);
  if (save.Dice[0] > 0) {
    const int16_t second = save.Dice[1];
    save.Dice[1] = 0;
    RateFrom(m, c, aiMove[1], origins);
    save.Dice[1] = second;
    const int16_t first = save.Dice[0];
    save.Dice[0] = 0;
    RateFrom(m, c, aiMove[2], origins);
    save.Dice[0] = first;
  }
  ResetMoveList(m);

  return PickCandidate(c);
}

int PickCandidate(const AI_CONTEXT& c) {
  const AI_MOVE* aiMove = c.aiMove;
  int chosen;
  if (aiMove[1].value + aiMove[2].value < aiMove[0].value) chosen = 0;
  else if (aiMove[1].value > aiMove[2].value) chosen = 1;
  else if (aiMove[2].value > -100) chosen = 2;
  else return -1;
  return aiMove[chosen].srow < 0 ? -1 : chosen;
}

int16_t MakeMove(MATCH& m, const AI_MOVE& move, int16_t push) {
  GAME_DATA& save = m.save;
  save.HoldX = move.scol;
  save.HoldY = move.srow;
  TakeStone(m, move.scol, move.srow, move.player);
  const int16_t rc = PutStone(m, move.dcol, move.drow, move.player, push);
  save.LastX = move.dcol;
  save.LastY = move.drow;
  save.HoldX = save.HoldY = -1;
  return rc;
}

bool DoComputerMove(MATCH& m, AI_MOVE& chosen) {
  AI_CONTEXT c;
  return DoComputerMove(m, c, chosen);
}

bool DoComputerMove(MATCH& m, AI_CONTEXT& c, AI_MOVE& chosen) {
  const PERSONALITIES personality = ComputerPersonality(m);
  const int16_t n = personality == AI_AGGRESSIVE ? 3 : 2;
  c.halfRow = static_cast<int16_t>(m.save.player == 0 ? 7 + Random(n) : 7 - Random(n));
  const int index = ChooseComputerMove(m, c, personality);
  if (index < 0) return false;
  chosen = c.aiMove[index];
  return true;
}

int PlayComputerTurn(MATCH& m, int16_t push, void (*onMove)(const MATCH&, void*), void* data) {
  if (RollAndCheck(m) != 1) return 0;
  return PlayComputerMoves(m, push, onMove, data);
}

int PlayComputerMoves(MATCH& m, int16_t push, void (*onMove)(const MATCH&, void*), void* data) {
  const int16_t p = m.save.player;
  for (;;) {
    // With nothing worth playing the turn passes, so that no game waits for a move
    // that never comes.
    AI_MOVE move;
    if (!DoComputerMove(m, move)) {
      NextTurn(m);
      return 0;
    }
    MakeMove(m, move, push);
    if (onMove != nullptr) onMove(m, data);
    if (m.save.score[p] > 11) return 1;
    if (CanMove(m, p) == 0) {
      NextTurn(m);
      return 0;
    }
  }
}
