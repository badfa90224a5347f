// The undo stack: the last six moves played, newest first.
#pragma once

#include "game/record.h"

struct MOVE_STACK {
  int16_t die;      // code spent: 0, 1, 2 (both); -1 none
  int16_t roll[2];  // the dice the move spent
  int16_t scol;
  int16_t srow;
  int16_t dcol;
  int16_t drow;
  int16_t player;
  int16_t turn;     // 1 when the move spent the last die
  int16_t score;    // 1 when the stone entered its goal
  int16_t capture;  // 1 when the move captured
  // The moment before the move, so that taking it back also undoes a turn that passed
  // after it without using a die (an unusable die, a lost roll).
  int16_t diceBefore[2];
  int16_t turnBefore;
};

constexpr int kUndoDepth = 6;

extern int16_t stackCount;

void PushMove(const MOVE_STACK& newMove);
void PopMove();
void ClearMoves();
// The record `depth` moves back (0: the newest); null past the oldest.
const MOVE_STACK* UndoRecord(int16_t depth);
