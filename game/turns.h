// The course of a game: dice, turns, the end of a game and of a tournament. The rules say
// what happened; showing it (sounds, pictures, boxes) is the caller's.
#pragma once

#include <cstdint>

#include "base/random.h"
#include "base/scores.h"
#include "game/match.h"

// Rolls the side to move's dice with the doubles limiter. 1 when the roll is a double.
int16_t RollDice(MATCH& m);
// The same limiter over dice from elsewhere (a network game's shared dice): each draw, and
// each re-roll of a refused double, asks `draw` for the next two dice. When it has none
// the result is -1 and the match is left part-way: roll on a copy.
using DICE_DRAW = bool (*)(void* data, int16_t dice[2]);
int16_t RollDiceFrom(MATCH& m, DICE_DRAW draw, void* data);

// One die, 1 to 6, from a source of the caller's.
using DieSource = int16_t (*)(void* data);
// RollDice and RollAndCheck with the dice drawn from `die` instead of Random: a match of
// two players replays one sequence of dice whatever the players themselves draw.
int16_t RollDiceFrom(MATCH& m, DieSource die, void* data);
int16_t RollAndCheckFrom(MATCH& m, DieSource die, void* data);
// True when a double the side rolled now would stand; false when the limiter would roll
// it again.
bool DoubleStands(const MATCH& m, int16_t player);

// What passing the turn did.
struct TURN_PASS {
  bool returned = false;            // a stone still carried went back to its square first
  bool giveDice = false;            // the person who takes the dice hears them handed over
  PLAYER_TYPES next = PTYPE_HUMAN;  // the type of the side to move now
};
// handDice = false: no draw for the handed dice (a replay passes turns with no sound).
TURN_PASS NextTurn(MATCH& m, bool handDice = true);

// A roll and its check at once, for players without a window: a double, or a roll the side
// cannot use, passes the turn. 1 when the side may move.
int16_t RollAndCheck(MATCH& m);

// A new game; tourney = 1 also starts a new tournament (both sides people, side 1 then the
// computer, empty names become "Player #n").
void InitGame(MATCH& m, int16_t tourney);

// What the end of a game decided.
struct GAME_END {
  int32_t value = 0;              // the winner's score
  int16_t entered = -1;           // the high-score row it entered, -1 none
  int16_t tournamentWinner = -1;  // the side that won the tournament with this game
  bool over = true;               // nothing follows but a new game (else the tournament's next)
};
// The side `player` has won: the turn and its games are counted and its score is entered
// in table (three rows, best first; null: entered nowhere).
GAME_END EndGame(MATCH& m, int16_t player, HIGH_SCORES* table);
int16_t CheckTourney(const MATCH& m);
int32_t CheckScore(const MATCH& m, int16_t player, HIGH_SCORES* table, int16_t* entered);

// The side that has won: twelve stones in their goal. -1 while the game goes on.
int16_t Winner(const GAME_DATA& g);
