// A game as the list of what was played: rolls, moves and passes. From the match it
// started from, the list rebuilds every position of the game, forward and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/match.h"

enum PLAY_KIND : int16_t {
  PLAY_ROLL = 0,  // a, b: the dice
  PLAY_MOVE = 1,  // a, b: the lane and row lifted from; c, d: the lane and row put down on
  PLAY_PASS = 2,  // the side gives up the rest of its turn
};

struct PLAY {
  PLAY_KIND kind;
  int16_t a, b, c, d;
};

// Sets the dice of the side to move as rolled (a double counts for the doubles limiter, as
// a roll of RollDice does). 1 when the roll is a double.
int16_t TakeRoll(MATCH& m, int16_t d0, int16_t d1);

// Plays one recorded step on the match as the window plays it: a roll that is a double or
// cannot be used passes the turn; a move is lifted and put down, kept for undo, and passes
// the turn when no die is left to use. False, with the match unchanged, when the step is
// not one the side to move may play now. Nothing is drawn from the random generator.
bool ReplayPlay(MATCH& m, const PLAY& play);

// The match after the first n steps of plays, played from start.
MATCH ReplayTo(const MATCH& start, const std::vector<PLAY>& plays, size_t n);
