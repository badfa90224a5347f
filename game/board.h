// The three primitive operations on stones. Callers pass valid lanes, rows and sides.
#pragma once

#include "game/match.h"

// Stones of a side on a square; rows 0 and 14 are one pool kept in lane 0. Inline: the
// computer player asks it for every square of every candidate move.
inline uint16_t StonesOnSquare(const GAME_DATA& g, int16_t col, int16_t row, int16_t player) {
  return g.squares[row == 0 || row == kRows - 1 ? 0 : col][row].stones[player];
}
inline uint16_t StonesOnSquare(const MATCH& m, int16_t col, int16_t row, int16_t player) {
  return StonesOnSquare(m.save, col, row, player);
}

// Lifts one stone and lists its destinations. The caller sets HoldX/HoldY itself.
void TakeStone(MATCH& m, int16_t col, int16_t row, int16_t player);

// What PutStone did.
enum PutResult : int16_t {
  PUT_PLACED = 0,
  PUT_CAPTURED = 1,
  PUT_STACKED = 2,  // a stack of two, or a home pool above one
  PUT_SCORED = 3,
};

// Puts the held stone down and says what it did (a PutResult). push = 1 records the move
// for undo.
int16_t PutStone(MATCH& m, int16_t col, int16_t row, int16_t player, int16_t push);

// The side to move lifts its stone from (col, row), as a click does: a home pool is
// lifted from its first lane. Returns the lane it was lifted from.
int16_t LiftStone(MATCH& m, int16_t col, int16_t row);
// The held stone of the side to move goes down on (col, row), an offered destination:
// the move is played, kept as the last square and, with push = 1, for undo.
int16_t DropStone(MATCH& m, int16_t col, int16_t row, int16_t push);
// A carried stone goes back where it came from; the move list is emptied. 1 when one was
// carried.
int16_t ReturnStone(MATCH& m);
inline bool Carrying(const GAME_DATA& g) { return g.HoldX >= 0 && g.HoldY >= 0; }
