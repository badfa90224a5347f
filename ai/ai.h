// The computer player: rates every legal move of the side to move and plays the best.
#pragma once

#include <cstdint>

#include "game/record.h"

struct AI_MOVE {
  int16_t value;
  int16_t ai;
  int16_t player;
  int16_t srow, scol;
  int16_t drow, dcol;
  int16_t die;
  int16_t factor[11];
};

struct AI_TWEAKS {
  int16_t player;
  int16_t home;
  int16_t endzone;
  int16_t score;
  int16_t top;
  int16_t bottom;
};

// Rebuilt for every computer move.
extern AI_TWEAKS me;
extern AI_TWEAKS him;
extern int16_t halfRow;
extern AI_MOVE aiMove[3];

void InitMoveData(AI_MOVE& move, int player, PERSONALITIES ai_type);
void TweakFactors(AI_MOVE& move);
void TweakAggressive(AI_MOVE& move);
void TweakDefensive(AI_MOVE& move);
void TweakBalanced(AI_MOVE& move);
void GetMoveValue(AI_MOVE& move, int row, int col);

void GetBestMove(AI_MOVE& move);
void MakeMove(AI_MOVE& move, HWND hwnd);
// 1 when a move was made.
int DoComputerMove(HWND hwnd);

// The personality the side to move plays with now, after the overrides for a side that
// trails far behind or is close to winning.
PERSONALITIES ComputerPersonality();
// Fills aiMove for the side to move with halfRow as given and returns the index of the
// record to play, or -1 when none holds a move. Nothing is moved.
int ChooseComputerMove(PERSONALITIES personality);
// Which of the three searched records to play: -1 for none.
int PickCandidate();

// The computer's whole turn: roll, moves until no die can be used, the end of the game or
// the pass. cancelled() tells whether a New Game or Exit arrived meanwhile, in which case
// the turn does not pass. Returns 1 when the turn ended the game.
int PlayComputerTurn(HWND hwnd, bool (*cancelled)(HWND));
// The same turn once the dice are rolled: moves until no die can be used, then the end of
// the game or the pass.
int PlayComputerMoves(HWND hwnd, bool (*cancelled)(HWND));
