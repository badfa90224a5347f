// The Expert: a fourth computer strength beside the three personalities. It looks at every
// way to play its whole turn, then at every roll of the other side and its best reply, and
// rates the positions with an evaluation tuned by self-play. It draws no random numbers:
// for a given position it always plays the same move.
#pragma once

#include <cstdint>
#include <random>

#include "ai/ai.h"
#include "game/match.h"

// The evaluation: a chance to win from a linear sum of features of the position, one set
// of weights while the two sides can still meet and one for the race once they cannot.
// The features are those of the side that has just played its turn (the mover) and of the
// other side, who rolls next; each side's stones are seen from its own home.

// Features of one side: stones at each distance from home (0 = at home) up to 13, stones
// in the goal, lone stones, stacks of two, the lone stones' exposure to the other side's
// rolls (the share of its 15 distinct non-double rolls that can hit one, summed, summed
// again weighted by how far the stone has come, and the worst one), and the other side's
// stones that still have to pass this side's stacks.
constexpr int kExpertSideFeatures = 21;
// Both sides, then the race's lead (pips, scaled by the pips left) and a constant.
constexpr int kExpertFeatures = 2 * kExpertSideFeatures + 2;
constexpr int kExpertRaceLead = 2 * kExpertSideFeatures;
constexpr int kExpertBias = kExpertFeatures - 1;

struct EXPERT_WEIGHTS {
  float contact[kExpertFeatures];
  float race[kExpertFeatures];
};

// The weights the Expert plays with: generated data, made by tools/train.
extern const EXPERT_WEIGHTS kExpertTuned;
// The weights training starts from: a pip count and a price on lone stones in reach.
extern const EXPERT_WEIGHTS kExpertStart;

// Fills `out` with the features of the position after `mover`'s turn. True while the sides
// are in contact (a capture is still possible).
bool ExpertFeatures(const GAME_DATA& g, int16_t mover, float* out);
// The evaluation's log-odds that `mover` wins, the other side to roll.
float ExpertLogit(const GAME_DATA& g, int16_t mover, const EXPERT_WEIGHTS& w);
// The same as a chance from 0 to 1; 1 or 0 once a side has won.
double ExpertWinChance(const GAME_DATA& g, int16_t mover, const EXPERT_WEIGHTS& w);

// How far the Expert looks. Every way to play its turn is rated by the evaluation; the
// best of them are searched deeper: every roll of the other side, each with the reply the
// evaluation rates best for that side.
struct EXPERT_SEARCH {
  // 1: its own turn only; 2: the other side's rolls and replies too.
  int plies = 2;
  // How many of the turns the evaluation rates best are searched deeper.
  int keep = 16;
  // Turns rated this many log-odds below the best are not searched deeper.
  float margin = 2.0f;
  // Stops searching a turn's replies once it cannot beat the best turn so far, whatever
  // the rolls still to come bring (the choice stays the same; only time is saved).
  bool cutoffs = true;
  const EXPERT_WEIGHTS* weights = &kExpertTuned;
};

struct EXPERT_CHOICE {
  AI_MOVE move{};     // the first move of the chosen turn
  double chance = 0;  // the search's chance that the side to move wins after that turn
  int turns = 0;      // distinct ways to play the turn
  int searched = 0;   // of them, searched deeper
};

// The Expert's choice for the side to move, whose dice are rolled: the first move of the
// turn it rates best. False when no die can be used. The match is not changed.
bool ExpertChooseMove(const MATCH& m, const EXPERT_SEARCH& s, EXPERT_CHOICE& out);

// The move of the side to move's computer player: the Expert's when that side's
// personality is AI_EXPERT, else DoComputerMove's.
bool DoPlayerMove(MATCH& m, AI_MOVE& chosen);

// NextTurn on a match the Expert plays out in its head: the same pass, without the prompt
// a person's turn draws from Random.
void QuietNextTurn(MATCH& m);

// The Expert's next move for the side to move, as DoComputerMove gives the personalities':
// false when no die can be used. It draws nothing from Random.
bool DoExpertMove(const MATCH& m, AI_MOVE& chosen);

// The Expert's advice for the side to move: the move it would play (when the dice are
// rolled and a die can be used) and the side's chance to win from there, from games
// played on by the Expert for both sides (looking at its own turn only), each on dice of
// its own from `seed`, and rated by the evaluation after `turns` turns (0: to the end).
struct EXPERT_HINT {
  bool hasMove = false;
  AI_MOVE move{};
  double chance = 0;  // the mean of the games played on
  double margin = 0;  // half the 95 % interval of that mean
  int games = 0;
};
void ExpertHint(const MATCH& m, int games, int turns, uint32_t seed, EXPERT_HINT& out);

// The same hint a few games at a time, for a caller that must not wait for all of them (a
// window without threads, or a search that may be dropped): StartExpertHint finds the move
// and plays the Expert's turn, ContinueExpertHint then plays up to `games` more of the
// games on, and says when they are all played and `out` is what ExpertHint gives.
struct EXPERT_HINT_RUN {
  MATCH start{};
  int16_t side = 0;
  int games = 0, turns = 0, played = 0;
  bool over = false;
  std::mt19937 dice;
  double sum = 0, squares = 0;
  EXPERT_HINT out;
};
void StartExpertHint(const MATCH& m, int games, int turns, uint32_t seed, EXPERT_HINT_RUN& run);
bool ContinueExpertHint(EXPERT_HINT_RUN& run, int games);
