/*
 * Times single computer decisions in three fixed positions, whole computer games, and the bare
 * copy of a match. All of them share one file-wide match: SetUp rebuilds its saved part before a
 * timed loop, while the whole-game benchmark starts a new game inside the loop. The search context
 * is shared too, so Decide resets its half row before each choice.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "ai/ai.h"
#include "game/turns.h"

namespace {

MATCH game;
GAME_DATA& save = game.save;
AI_CONTEXT context;

struct Position {
  int16_t home0, home1, score0, score1;
  struct Stone {
    int16_t col, row, player, count;
  } stones[8];
};

void SetUp(const Position& p) {
  std::memset(&save, 0, sizeof save);
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  save.squares[0][0].stones[0] = static_cast<uint8_t>(p.home0);
  save.squares[0][14].stones[1] = static_cast<uint8_t>(p.home1);
  save.score[0] = p.score0;
  save.score[1] = p.score1;
  for (const auto& s : p.stones) {
    // Unused entries of the array are all zeros. Without this test they would write 0 to column 0,
    // row 0 for side 0 and wipe out the home count set above.
    if (s.count > 0) save.squares[s.col][s.row].stones[s.player] = static_cast<uint8_t>(s.count);
  }
  save.Dice[0] = 3;
  save.Dice[1] = 4;
  save.personality[0] = AI_BALANCED;
}

// In each position a side's home, track and scored stones add up to 12: here side 0 has 11 + 1 +
// 0.
const Position kOpening = {11, 12, 0, 0, {{1, 3, 0, 1}}};
const Position kMiddle = {
    4,
    5,
    2,
    1,
    {{0, 2, 0, 2}, {1, 5, 0, 1}, {2, 8, 0, 2}, {1, 11, 0, 1}, {0, 9, 1, 2}, {2, 4, 1, 1}, {1, 7, 1, 2}, {0, 12, 1, 1}}};
const Position kEnd = {0, 0, 9, 10, {{0, 12, 0, 1}, {2, 13, 0, 1}, {1, 10, 0, 1}, {0, 3, 1, 1}, {1, 1, 1, 1}}};

void Decide(benchmark::State& state, const Position& p) {
  SetUp(p);
  for (auto _ : state) {
    context.halfRow = 7;
    benchmark::DoNotOptimize(ChooseComputerMove(game, context, AI_BALANCED));
  }
}
BENCHMARK_CAPTURE(Decide, Opening, kOpening);
BENCHMARK_CAPTURE(Decide, Middle, kMiddle);
BENCHMARK_CAPTURE(Decide, End, kEnd);

void BM_WholeComputerGame(benchmark::State& state) {
  uint32_t seed = 1;
  for (auto _ : state) {
    // Seeds restart at 1 on each call of the benchmark, so iteration n plays from the same seed in
    // every run.
    SeedRandom(seed++);
    InitGame(game, 1);
    save.ptype[0] = PTYPE_COMPUTER;
    // The turn limit ends a game that would otherwise go on too long.
    while (PlayComputerTurn(game, 1) == 0 && save.turn < 5000) {}
    benchmark::DoNotOptimize(save.turn);
  }
}
BENCHMARK(BM_WholeComputerGame);

// A search copies the match for every position it tries: the copy and one move on it.
void BM_CopyMatch(benchmark::State& state) {
  SetUp(kMiddle);
  for (auto _ : state) {
    MATCH copy = game;
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(sizeof(MATCH)) + " bytes");
}
BENCHMARK(BM_CopyMatch);

}  // namespace
