// A match: one game in progress as a value. The record (the saved-game file byte for
// byte), the undo records, the doubles counters and the move generator's working values
// all live here, so that a copy is a game of its own: a search plays on copies, a remote
// side's moves are applied to the window's match, a replay steps through copies.
#pragma once

#include <cstdint>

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

struct MATCH {
  GAME_DATA save{};
  // Doubles allowed so far per side; negative while a side's doubles are re-rolled.
  int16_t doubles[2] = {0, 0};
  // The undo records in a ring: `undoNewest` is the slot of the last move pushed, and the
  // older ones precede it. At full depth a new move takes the oldest one's slot.
  MOVE_STACK undo[kUndoDepth]{};
  int16_t undoNewest = kUndoDepth - 1;
  int16_t stackCount = 0;
  // The move generator's working values: which die codes reached a destination in the
  // latest list, and while a list is built from empty, the squares listed so far as bits
  // with each one's place in the list.
  bool reached[3] = {false, false, false};
  uint64_t listed = 0;
  int8_t place[kRows * kLanes]{};
};

inline int16_t OtherSide(int16_t player) { return player == 0 ? 1 : 0; }
