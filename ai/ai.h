// The computer player: rates every legal move of the side to move and chooses the best.
// It works on a match it is given and keeps its working values in a context per call;
// playing the chosen move, and showing it, is the caller's.
#pragma once

#include <cstdint>

#include "game/match.h"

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

// The working values of one choice, rebuilt for every computer move.
struct AI_CONTEXT {
  AI_TWEAKS me{};
  AI_TWEAKS him{};
  int16_t halfRow = 7;
  AI_MOVE aiMove[3]{};
};

void InitMoveData(AI_MOVE& move, int player, PERSONALITIES ai_type);
void TweakFactors(const MATCH& m, AI_CONTEXT& c, AI_MOVE& move);
void TweakAggressive(const AI_CONTEXT& c, AI_MOVE& move);
void TweakDefensive(const AI_CONTEXT& c, AI_MOVE& move);
void TweakBalanced(const AI_CONTEXT& c, AI_MOVE& move);
void GetMoveValue(MATCH& m, const AI_CONTEXT& c, AI_MOVE& move, int row, int col);

void GetBestMove(MATCH& m, const AI_CONTEXT& c, AI_MOVE& move);

// The personality the side to move plays with now, after the overrides for a side that
// trails far behind or is close to winning.
PERSONALITIES ComputerPersonality(const MATCH& m);
// Fills c.aiMove for the side to move with c.halfRow as given and returns the index of the
// record to play, or -1 when none holds a move. Nothing is moved.
int ChooseComputerMove(MATCH& m, AI_CONTEXT& c, PERSONALITIES personality);
// Which of the three searched records to play: -1 for none.
int PickCandidate(const AI_CONTEXT& c);

// The computer's choice for the side to move, as its turn makes it: the personality, the
// half row drawn, the three searches. False when nothing is worth playing; then `chosen`
// is left as it was.
bool DoComputerMove(MATCH& m, AI_MOVE& chosen);
// The same, with the working values of the choice kept in c.
bool DoComputerMove(MATCH& m, AI_CONTEXT& c, AI_MOVE& chosen);
// Plays a chosen move on the match: the stone lifted, put down, kept as the last square.
// push = 1 keeps it for undo. Returns what PutStone did.
int16_t MakeMove(MATCH& m, const AI_MOVE& move, int16_t push);

// The computer's whole turn without a window: roll, moves until no die can be used, then
// the end of the game or the pass. Returns 1 when the turn ended the game (the winner is
// Winner(m.save); nothing is counted or entered), 0 when the turn passed. onMove, when
// given, is told after each move.
int PlayComputerTurn(MATCH& m, int16_t push, void (*onMove)(const MATCH&, void*) = nullptr, void* data = nullptr);
// The same turn once the dice are rolled.
int PlayComputerMoves(MATCH& m, int16_t push, void (*onMove)(const MATCH&, void*) = nullptr, void* data = nullptr);
