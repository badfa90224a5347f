/*
 * Plays whole games between computer personalities and prints the totals. Simulate hands PlayShare
 * to PlayJobs; each share plays its games one after another into a Tally, and Tally::Add folds one
 * tally into another. Every game is seeded afresh from the run's seed and its own number, so its
 * dice do not hang on which job plays it or what was played before. A game that loses its stone
 * balance or runs too long without a winner is counted as an error, and any error makes the exit
 * status 1.
 */
#include "cli/simulate.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ai/ai.h"
#include "cli/jobs.h"
#include "game/board.h"
#include "game/code.h"
#include "game/moves.h"
#include "game/replay.h"
#include "game/turns.h"

namespace {

// The error text in PlayGame spells this number out, so the two must change together.
constexpr int kTurnLimit = 5000;

// games and the sums below it cover finished games only; failed ones appear in errors alone.
struct Tally {
  long games = 0;
  long wins[2] = {0, 0};
  long played[3] = {0, 0, 0};  // sides played by personality
  long won[3] = {0, 0, 0};
  long turns = 0;
  long loserLeft = 0;
  long errors = 0;
  char firstError[160] = "";
  std::string code;  // of the last game, when asked for

  void Add(const Tally& t) {
    games += t.games;
    for (int i = 0; i < 2; ++i) wins[i] += t.wins[i];
    for (int i = 0; i < 3; ++i) {
      played[i] += t.played[i];
      won[i] += t.won[i];
    }
    turns += t.turns;
    loserLeft += t.loserLeft;
    // Only a tally that carries a code replaces the one held, so adding an empty one does not
    // erase it.
    if (!t.code.empty()) code = t.code;
    // Must come before errors is summed: zero here still means that no earlier tally brought a
    // message.
    if (errors == 0 && t.errors > 0) std::memcpy(firstError, t.firstError, sizeof firstError);
    errors += t.errors;
  }
};

// A side's stones are those in its score, those on its home row, read once through lane 0, and
// those on rows 1 to 13 of every lane. The sum is right only while HomeRow lies outside 1 to 13.
bool StonesBalance(const GAME_DATA& save) {
  // Both sides in one pass over the squares.
  int stones[2] = {save.score[0] + StonesOnSquare(save, 0, HomeRow(0), 0),
                   save.score[1] + StonesOnSquare(save, 0, HomeRow(1), 1)};
  for (int c = 0; c < kLanes; ++c) {
    for (int r = 1; r <= 13; ++r) {
      stones[0] += save.squares[c][r].stones[0];
      stones[1] += save.squares[c][r].stones[1];
    }
  }
  return stones[0] == kStonesPerSide && stones[1] == kStonesPerSide;
}

// Checks the stones after every move, once the stone has landed.
void CheckMove(const MATCH& m, void* unbalanced) {
  // The flag is set but never cleared here, so a bad move in the middle of a turn still shows when
  // the turn is over.
  if (!StonesBalance(m.save)) *static_cast<bool*>(unbalanced) = true;
}

// The computer's turn as PlayComputerTurn plays it, drawing the same numbers, with what
// was played kept for the game's code.
int PlayRecordedTurn(MATCH& m, bool& unbalanced, std::vector<PLAY>& plays) {
  const int16_t p = m.save.player;
  const int16_t lost = RollDice(m);
  // Recorded before the turn can be lost, so the code holds every roll, even one that leads to no
  // move.
  plays.push_back(PLAY{PLAY_ROLL, m.save.Dice[0], m.save.Dice[1], 0, 0});
  if (lost == 1 || CanMove(m, p) == 0) {
    NextTurn(m);
    return 0;
  }
  for (;;) {
    AI_MOVE move;
    // Moves were possible here and the computer chose none, so a pass is recorded. The turns that
    // end because nothing can move record no pass.
    if (!DoComputerMove(m, move)) {
      NextTurn(m);
      plays.push_back(PLAY{PLAY_PASS, 0, 0, 0, 0});
      return 0;
    }
    MakeMove(m, move, 0);
    plays.push_back(PLAY{PLAY_MOVE, move.scol, move.srow, move.dcol, move.drow});
    CheckMove(m, &unbalanced);
    // The twelfth stone home wins. Returning before NextTurn leaves the winner as the player to
    // move.
    if (m.save.score[p] > 11) return 1;
    if (CanMove(m, p) == 0) {
      NextTurn(m);
      return 0;
    }
  }
}

// Seed and game number sit in separate halves, so seed 1 with game 2 and seed 2 with game 1 start
// from different values, where a plain sum would give 3 for both. The shifts and multiplications,
// the well-known SplitMix64 steps, then spread neighbouring game numbers far apart.
uint32_t GameSeed(uint32_t seed, long game) {
  uint64_t z = (static_cast<uint64_t>(seed) << 32) + static_cast<uint64_t>(game) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

void PlayGame(const SimulateOptions& o, long game, Tally& t) {
  SeedRandom(GameSeed(o.seed, game));
  MATCH m;
  GAME_DATA& save = m.save;
  InitGame(m, 1);
  save.ptype[0] = save.ptype[1] = PTYPE_COMPUTER;
  for (int p = 0; p < 2; ++p) {
    // A negative option leaves the personality that InitGame set.
    if (o.personality[p] >= 0) save.personality[p] = static_cast<PERSONALITIES>(o.personality[p]);
  }
  const PERSONALITIES personality[2] = {save.personality[0], save.personality[1]};

  // Nobody takes a move back here: the moves skip the undo list.
  bool unbalanced = false;
  int ended = 0;
  // Copied before the first turn, because the code is made from the starting position and the
  // plays that follow it.
  const MATCH start = m;
  std::vector<PLAY> plays;
  while (ended == 0 && save.turn <= kTurnLimit && !unbalanced) {
    ended = o.code ? PlayRecordedTurn(m, unbalanced, plays) : PlayComputerTurn(m, 0, CheckMove, &unbalanced);
  }
  if (o.code) t.code = EncodeGameCode(start, plays);

  if (ended == 0) {
    // The old count is tested, so only the first failure of this tally writes its message.
    if (t.errors++ == 0) {
      std::snprintf(t.firstError, sizeof t.firstError, "game %ld: %s", game,
                    unbalanced ? "the stones of a side no longer add up to twelve" : "no end within 5000 turns");
    }
    return;
  }
  const int16_t winner = Winner(save);
  EndGame(m, winner, nullptr);
  ++t.games;
  ++t.wins[winner];
  // With the same personality on both sides, its played count rises by two and its won count by
  // one.
  for (int p = 0; p < 2; ++p) ++t.played[personality[p]];
  ++t.won[personality[winner]];
  t.turns += save.turn;
  // A loser with 9 of its 12 stones home adds 3.
  t.loserLeft += kStonesPerSide - save.score[1 - winner];
}

void PlayShare(const SimulateOptions& o, int job, Tally& t) {
  UseOwnRandom();
  // Jobs take turns through the game numbers: with 4 jobs, job 1 plays games 1, 5, 9 and so on. No
  // game is played twice or left out.
  for (long i = job; i < o.games; i += o.jobs) PlayGame(o, i, t);
}

void Print(const SimulateOptions& o, const Tally& t, double seconds) {
  // With no finished game the sums are zero, and dividing by 1 prints means of 0.00.
  const double n = t.games > 0 ? static_cast<double>(t.games) : 1.0;
  // Failed games took time too, so they count towards the speed.
  const double rate = seconds > 0 ? static_cast<double>(t.games + t.errors) / seconds : 0.0;
  static const char* const kNames[3] = {"aggressive", "defensive", "balanced"};
  if (o.json) {
    std::printf("{\"games\": %ld, \"wins\": [%ld, %ld], \"personality\": {", t.games, t.wins[0], t.wins[1]);
    for (int i = 0; i < 3; ++i) {
      std::printf("%s\"%s\": {\"played\": %ld, \"won\": %ld}", i ? ", " : "", kNames[i], t.played[i], t.won[i]);
    }
    std::printf("}, \"mean_turns\": %.2f, \"mean_loser_left\": %.2f, \"games_per_second\": %.1f, \"errors\": %ld}\n",
                static_cast<double>(t.turns) / n, static_cast<double>(t.loserLeft) / n, rate, t.errors);
  } else {
    std::printf("games %ld\nwins %ld %ld\n", t.games, t.wins[0], t.wins[1]);
    for (int i = 0; i < 3; ++i) std::printf("personality %s %ld %ld\n", kNames[i], t.played[i], t.won[i]);
    std::printf("mean_turns %.2f\nmean_loser_left %.2f\ngames_per_second %.1f\n", static_cast<double>(t.turns) / n,
                static_cast<double>(t.loserLeft) / n, rate);
  }
  if (o.code) std::printf("code %s\n", t.code.c_str());
  // Goes to stderr, which keeps the results on stdout in their usual form.
  if (t.errors > 0) std::fprintf(stderr, "%ld games failed; first: %s\n", t.errors, t.firstError);
}

}  // namespace

int Simulate(const SimulateOptions& o) {
  const auto start = std::chrono::steady_clock::now();
  Tally total;
  // When the jobs fail as a whole, no totals are printed.
  if (!PlayJobs("simulate", o, o.jobs, PlayShare, total)) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Print(o, total, seconds);
  return total.errors > 0 ? 1 : 0;
}
