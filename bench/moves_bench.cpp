#include <benchmark/benchmark.h>

#include <cstring>

#include "game/moves.h"

namespace {

MATCH game;
GAME_DATA& save = game.save;

// A middle game: stones of both sides spread over the track, none at home for side 0.
void MiddleGame() {
  std::memset(&save, 0, sizeof save);
  save.HoldX = save.HoldY = -1;
  const int16_t side0[][2] = {{0, 2}, {1, 4}, {2, 5}, {0, 7}, {1, 9}, {2, 10}, {1, 12}};
  for (const auto& s : side0) save.squares[s[0]][s[1]].stones[0] = 1;
  save.squares[0][3].stones[1] = 2;
  save.squares[1][8].stones[1] = 1;
  save.squares[2][11].stones[1] = 2;
  save.squares[0][14].stones[1] = 7;
  save.score[0] = 5;
  save.Dice[0] = 3;
  save.Dice[1] = 4;
}

void BM_MakeMovesTrack(benchmark::State& state) {
  MiddleGame();
  for (auto _ : state) {
    MakeMoves(game, 1, 4, 0);
    benchmark::DoNotOptimize(save.moveCount);
  }
}
BENCHMARK(BM_MakeMovesTrack);

void BM_MakeMovesHome(benchmark::State& state) {
  MiddleGame();
  for (auto _ : state) {
    MakeMoves(game, 0, 14, 1);
    benchmark::DoNotOptimize(save.moveCount);
  }
}
BENCHMARK(BM_MakeMovesHome);

// The worst case: every square visited because the second die is never usable.
void BM_CanMoveWholeBoard(benchmark::State& state) {
  MiddleGame();
  save.Dice[0] = 6;
  save.Dice[1] = 6;
  for (auto _ : state) benchmark::DoNotOptimize(CanMove(game, 0));
}
BENCHMARK(BM_CanMoveWholeBoard);

}  // namespace
