#include "game/undo.h"

#include "game/moves.h"
#include "game/services.h"

int16_t stackCount = 0;

namespace {

// The records in a ring: `newest` is the slot of the last move pushed, and the older ones
// precede it. At full depth a new move takes the oldest one's slot.
MOVE_STACK records[kUndoDepth];
int newest = kUndoDepth - 1;

}  // namespace

void PushMove(const MOVE_STACK& newMove) {
  newest = (newest + 1) % kUndoDepth;
  records[newest] = newMove;
  if (stackCount < kUndoDepth) ++stackCount;
  Services().SetUndoItem(true);
}

void PopMove() {
  if (stackCount == 0) return;
  const MOVE_STACK& r = records[newest];

  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  if (r.turn == 1) ResetMoveList();
  save.turn = r.turnBefore;
  save.player = r.player;
  save.Dice[0] = r.diceBefore[0];
  save.Dice[1] = r.diceBefore[1];

  const int16_t p = r.player;
  if (r.score == 1) --save.score[p];
  else --save.squares[r.dcol][r.drow].stones[p];
  ++save.squares[r.scol][r.srow].stones[p];
  if (r.capture == 1) {
    const int16_t opp = p == 0 ? 1 : 0;
    --save.squares[0][HomeRow(opp)].stones[opp];
    ++save.squares[r.dcol][r.drow].stones[opp];
  }

  newest = (newest + kUndoDepth - 1) % kUndoDepth;
  --stackCount;
  if (stackCount == 0) Services().SetUndoItem(false);
}

const MOVE_STACK* UndoRecord(int16_t depth) {
  if (depth < 0 || depth >= stackCount) return nullptr;
  return &records[(newest + kUndoDepth - depth) % kUndoDepth];
}

void ClearMoves() {
  stackCount = 0;
  Services().SetUndoItem(false);
}
