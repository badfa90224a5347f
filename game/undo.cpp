/*
 * Keeps played moves in a ring: PushMove overwrites the oldest once kUndoDepth are held, and
 * PopMove puts the board, score, dice and turn back from the newest record.
 */
#include "game/undo.h"

#include "game/moves.h"

void PushMove(MATCH& m, const MOVE_STACK& newMove) {
  m.undoNewest = static_cast<int16_t>((m.undoNewest + 1) % kUndoDepth);
  m.undo[m.undoNewest] = newMove;
  if (m.stackCount < kUndoDepth) ++m.stackCount;
}

void PopMove(MATCH& m) {
  if (m.stackCount == 0) return;
  GAME_DATA& save = m.save;
  const MOVE_STACK& r = m.undo[m.undoNewest];

  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  if (r.turn == 1) ResetMoveList(m);
  save.turn = r.turnBefore;
  save.player = r.player;
  save.Dice[0] = r.diceBefore[0];
  save.Dice[1] = r.diceBefore[1];

  const int16_t p = r.player;
  if (r.score == 1) --save.score[p];
  else --save.squares[r.dcol][r.drow].stones[p];
  ++save.squares[r.scol][r.srow].stones[p];
  if (r.capture == 1) {
    const int16_t opp = OtherSide(p);
    // The captured stone had gone to its owner's home row and returns to the square it was taken
    // from.
    --save.squares[0][HomeRow(opp)].stones[opp];
    ++save.squares[r.dcol][r.drow].stones[opp];
  }

  m.undoNewest = static_cast<int16_t>((m.undoNewest + kUndoDepth - 1) % kUndoDepth);
  --m.stackCount;
}

const MOVE_STACK* UndoRecord(const MATCH& m, int16_t depth) {
  if (depth < 0 || depth >= m.stackCount) return nullptr;
  // Adding kUndoDepth first keeps the index from going negative: with six slots, newest 1 and
  // depth 3 give slot 4.
  return &m.undo[(m.undoNewest + kUndoDepth - depth) % kUndoDepth];
}

void ClearMoves(MATCH& m) { m.stackCount = 0; }
