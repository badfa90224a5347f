// The three primitive operations on stones. Callers pass valid lanes, rows and sides.
#pragma once

#include "game/record.h"

// Stones of a side on a square; rows 0 and 14 are one pool kept in lane 0. Inline: the
// computer player asks it for every square of every candidate move.
inline uint16_t StonesOnSquare(int16_t col, int16_t row, int16_t player) {
  return save.squares[row == 0 || row == kRows - 1 ? 0 : col][row].stones[player];
}

// Lifts one stone and lists its destinations. The caller sets HoldX/HoldY itself.
void TakeStone(int16_t col, int16_t row, int16_t player);

// What PutStone did.
enum PutResult : int16_t {
  PUT_PLACED = 0,
  PUT_CAPTURED = 1,
  PUT_STACKED = 2,  // a stack of two, or a home pool above one
  PUT_SCORED = 3,
};

// Puts the held stone down and says what it did (a PutResult). push = 1 records the move
// for undo.
int16_t PutStone(int16_t col, int16_t row, int16_t player, int16_t push);
