#include "game/undo.h"

#include <new>

#include "game/moves.h"
#include "game/services.h"

int16_t stackCount = 0;

namespace {

struct MOVE_LIST {
  MOVE_LIST* prev;
  MOVE_STACK move;
};

MOVE_LIST* moveHead = nullptr;

}  // namespace

void PushMove(const MOVE_STACK& newMove) {
  if (stackCount >= kUndoDepth) {
    MOVE_LIST* above = nullptr;
    MOVE_LIST* oldest = moveHead;
    while (oldest->prev != nullptr) {
      above = oldest;
      oldest = oldest->prev;
    }
    if (above != nullptr) above->prev = nullptr;
    else moveHead = nullptr;
    delete oldest;
    --stackCount;
  }
  // Without memory the game goes on, only without this record.
  auto* node = new (std::nothrow) MOVE_LIST{moveHead, newMove};
  if (node != nullptr) {
    moveHead = node;
    ++stackCount;
  }
  if (moveHead != nullptr) Services().SetUndoItem(true);
}

void PopMove() {
  if (moveHead == nullptr) return;
  const MOVE_STACK& r = moveHead->move;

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

  MOVE_LIST* node = moveHead;
  moveHead = node->prev;
  delete node;
  --stackCount;
  if (stackCount == 0) Services().SetUndoItem(false);
}

const MOVE_STACK* UndoRecord(int16_t depth) {
  const MOVE_LIST* node = moveHead;
  for (int16_t i = 0; node != nullptr && i < depth; ++i) node = node->prev;
  return node != nullptr && depth >= 0 ? &node->move : nullptr;
}

void ClearMoves() {
  while (moveHead != nullptr) {
    MOVE_LIST* node = moveHead;
    moveHead = node->prev;
    delete node;
  }
  stackCount = 0;
  Services().SetUndoItem(false);
}
