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

void ExpertHint(const MATCH& m, int games, int turns, uint32_t seed, EXPERT_HINT& out) {
  out = EXPERT_HINT{};
  MATCH start = m;
  ReturnStone(start);
  const int16_t side = start.save.player;
  const bool rolled = start.save.Dice[0] > 0 || start.save.Dice[1] > 0;
  if (rolled) {
    EXPERT_CHOICE choice;
    out.hasMove = ExpertChooseMove(start, EXPERT_SEARCH{}, choice);
    if (out.hasMove) out.move = choice.move;
    // The games go on from the end of the turn the Expert would play.
    if (!PlayTurn(start, EXPERT_SEARCH{})) {
      out.chance = 1;
      out.games = games;
      return;
    }
  }
  std::mt19937 dice(seed);
  double sum = 0, squares = 0;
  for (int g = 0; g < games; ++g) {
    const double v = PlayOn(start, side, turns, dice);
    sum += v;
    squares += v * v;
  }
  out.games = games;
  if (games <= 0) return;
  const double n = games;
  out.chance = sum / n;
  const double variance = games > 1 ? std::max(0.0, (squares - sum * sum / n) / (n - 1)) : 0.25;
  out.margin = 1.96 * std::sqrt(variance / n);
}
