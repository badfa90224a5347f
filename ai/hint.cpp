#include <algorithm>
#include <cmath>
#include <random>

#include "ai/expert.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

int16_t DrawDie(void* data) {
  auto& dice = *static_cast<std::mt19937*>(data);
  return static_cast<int16_t>(dice() % 6 + 1);
}

// Plays the side to move's dice as the Expert would; false when it has won.
bool PlayTurn(MATCH& m, const EXPERT_SEARCH& search) {
  const int16_t p = m.save.player;
  for (;;) {
    EXPERT_CHOICE choice;
    if (!ExpertChooseMove(m, search, choice)) break;
    MakeMove(m, choice.move, 0);
    if (m.save.score[p] > 11) return false;
    if (CanMove(m, p) == 0) break;
  }
  QuietNextTurn(m);
  return true;
}

// One game played on from m: 1 when `side` wins, 0 when it loses, the evaluation's chance
// when it is cut short.
double PlayOn(MATCH m, int16_t side, int turns, std::mt19937& dice) {
  EXPERT_SEARCH quick;
  quick.plies = 1;
  for (int t = 0; turns == 0 || t < turns; ++t) {
    const int16_t p = m.save.player;
    // The rules' roll and check, the turn passing quietly.
    if (RollDiceFrom(m, DrawDie, &dice) == 1 || CanMove(m, p) == 0) {
      QuietNextTurn(m);
    } else if (!PlayTurn(m, quick)) {
      return p == side ? 1 : 0;
    }
    if (m.save.turn > 5000) break;
  }
  // The side that has just played is the other one now to roll.
  const int16_t mover = OtherSide(m.save.player);
  const double chance = ExpertWinChance(m.save, mover, kExpertTuned);
  return mover == side ? chance : 1 - chance;
}

}  // namespace

void StartExpertHint(const MATCH& m, int games, int turns, uint32_t seed, EXPERT_HINT_RUN& run) {
  run.out = EXPERT_HINT{};
  run.start = m;
  run.games = games;
  run.turns = turns;
  run.played = 0;
  run.over = false;
  run.sum = run.squares = 0;
  run.dice.seed(seed);
  MATCH& start = run.start;
  ReturnStone(start);
  run.side = start.save.player;
  const bool rolled = start.save.Dice[0] > 0 || start.save.Dice[1] > 0;
  if (rolled) {
    EXPERT_CHOICE choice;
    run.out.hasMove = ExpertChooseMove(start, EXPERT_SEARCH{}, choice);
    if (run.out.hasMove) run.out.move = choice.move;
    // The games go on from the end of the turn the Expert would play.
    if (!PlayTurn(start, EXPERT_SEARCH{})) {
      run.out.chance = 1;
      run.out.games = games;
      run.over = true;
    }
  }
}

bool ContinueExpertHint(EXPERT_HINT_RUN& run, int games) {
  if (run.over) return true;
  for (int g = 0; g < games && run.played < run.games; ++g, ++run.played) {
    const double v = PlayOn(run.start, run.side, run.turns, run.dice);
    run.sum += v;
    run.squares += v * v;
  }
  if (run.played < run.games) return false;
  run.over = true;
  EXPERT_HINT& out = run.out;
  out.games = run.games;
  if (run.games <= 0) return true;
  const double n = run.games;
  out.chance = run.sum / n;
  const double variance = run.games > 1 ? std::max(0.0, (run.squares - run.sum * run.sum / n) / (n - 1)) : 0.25;
  out.margin = 1.96 * std::sqrt(variance / n);
  return true;
}

void ExpertHint(const MATCH& m, int games, int turns, uint32_t seed, EXPERT_HINT& out) {
  EXPERT_HINT_RUN run;
  StartExpertHint(m, games, turns, seed, run);
  ContinueExpertHint(run, games);
  out = run.out;
}
