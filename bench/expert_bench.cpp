/*
 * Times the Expert's choice of a move, first in three hand-made positions at one and two plies,
 * then over the moves of whole games. Position builds the former; PlayedPositions gathers the
 * latter by self-play before the clock starts. The timed loops only read these matches, so every
 * iteration faces the same work.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "ai/ai.h"
#include "ai/expert.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

struct Stone {
  int16_t col, row, player, count;
};

// The Expert to move with side 0's dice 3 and 4; the stones not placed wait at home.
MATCH Position(std::initializer_list<Stone> stones, int16_t score0, int16_t score1) {
  MATCH m;
  InitGame(m, 1);
  m.save.ptype[0] = m.save.ptype[1] = PTYPE_COMPUTER;
  // Scored stones count as placed too. In kMiddle side 0 has 2 scored and 6 on the track, so
  // kStonesPerSide - 8 go to its home square. The sum must not exceed kStonesPerSide, as the
  // difference is stored unsigned.
  int16_t placed[2] = {score0, score1};
  std::memset(m.save.squares, 0, sizeof m.save.squares);
  for (const Stone& s : stones) {
    m.save.squares[s.col][s.row].stones[s.player] = static_cast<uint8_t>(s.count);
    placed[s.player] = static_cast<int16_t>(placed[s.player] + s.count);
  }
  m.save.squares[0][0].stones[0] = static_cast<uint8_t>(kStonesPerSide - placed[0]);
  m.save.squares[0][14].stones[1] = static_cast<uint8_t>(kStonesPerSide - placed[1]);
  m.save.score[0] = score0;
  m.save.score[1] = score1;
  m.save.Dice[0] = 3;
  m.save.Dice[1] = 4;
  return m;
}

void ExpertDecide(benchmark::State& state, const MATCH& m) {
  EXPERT_SEARCH search;
  search.plies = static_cast<int>(state.range(0));
  EXPERT_CHOICE choice;
  for (auto _ : state) benchmark::DoNotOptimize(ExpertChooseMove(m, search, choice));
  // Both counters describe the last iteration's choice, not a sum over the iterations.
  state.counters["turns"] = choice.turns;
  state.counters["searched"] = choice.searched;
}

// The opening, a middle game with stones of both sides about, and the end.
const MATCH kOpening = Position({{1, 3, 0, 1}}, 0, 0);
const MATCH kMiddle = Position(
    {{0, 2, 0, 2}, {1, 5, 0, 1}, {2, 8, 0, 2}, {1, 11, 0, 1}, {0, 9, 1, 2}, {2, 4, 1, 1}, {1, 7, 1, 2}, {0, 12, 1, 1}},
    2, 1);
const MATCH kEnd = Position({{0, 12, 0, 1}, {2, 13, 0, 1}, {1, 10, 0, 1}, {0, 3, 1, 1}, {1, 1, 1, 1}}, 9, 10);
BENCHMARK_CAPTURE(ExpertDecide, Opening, kOpening)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecide, Middle, kMiddle)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecide, End, kEnd)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The moves of whole games, as the Expert meets them: positions from games it plays
// against itself (seeded), each chosen once per round.
std::vector<MATCH> PlayedPositions() {
  std::vector<MATCH> out;
  // One fixed seed feeds all four games in turn: the games draw different dice, yet every run
  // gathers the same positions.
  std::mt19937 dice(29);
  // Captures nothing and reaches the generator through the pointer; the remainder 0 to 5 becomes a
  // die of 1 to 6.
  auto draw = [](void* d) { return static_cast<int16_t>((*static_cast<std::mt19937*>(d))() % 6 + 1); };
  EXPERT_SEARCH quick;
  quick.plies = 1;
  for (int g = 0; g < 4; ++g) {
    MATCH m;
    InitGame(m, 1);
    m.save.ptype[0] = m.save.ptype[1] = PTYPE_COMPUTER;
    while (Winner(m.save) < 0 && m.save.turn < 5000) {
      const int16_t p = m.save.player;
      if (RollAndCheckFrom(m, draw, &dice) != 1) continue;
      // One turn: the side keeps moving until it has won or has no move left.
      for (;;) {
        EXPERT_CHOICE c;
        if (!ExpertChooseMove(m, quick, c)) {
          NextTurn(m);
          break;
        }
        // Stored before the move is made, so the copy holds the board and dice the choice was made
        // from.
        out.push_back(m);
        MakeMove(m, c.move, 0);
        // A winning score leaves without NextTurn; the outer loop's Winner test then ends the
        // game.
        if (m.save.score[p] > 11) break;
        if (CanMove(m, p) == 0) {
          NextTurn(m);
          break;
        }
      }
    }
  }
  return out;
}

void BM_ExpertMovesOfWholeGames(benchmark::State& state) {
  const std::vector<MATCH> positions = PlayedPositions();
  EXPERT_CHOICE choice;
  for (auto _ : state) {
    // Searches with the default settings; the one-ply `quick` search serves only to gather the
    // positions.
    for (const MATCH& m : positions) benchmark::DoNotOptimize(ExpertChooseMove(m, EXPERT_SEARCH{}, choice));
  }
  // Counts single moves, so the rate is in moves per second while the time shown is for a pass
  // over all positions.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(positions.size()));
  state.SetLabel(std::to_string(positions.size()) + " moves");
}
BENCHMARK(BM_ExpertMovesOfWholeGames)->Unit(benchmark::kMillisecond);

}  // namespace
