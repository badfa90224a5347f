/*
 * Plays a series of games between two computer players and reports how often each wins, with a
 * confidence interval and the processor time per move. PlayMatch gives PlayShare to PlayJobs; each
 * job fills a Tally of its own, the tallies are added up once the threads have ended, and Print
 * writes the sum. Games come in pairs with the same dice seed and the sides swapped, so neither
 * player keeps the better side. Seeds are made from the match seed and the game's number, not from
 * the job that plays it.
 */
#include "cli/match.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "ai/ai.h"
#include "ai/expert.h"
#include "base/random.h"
#include "cli/jobs.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

// Ends a game that would go on without a winner. The error text in PlayGame spells the number out,
// so change both together.
constexpr int kTurnLimit = 5000;
// The position is the player number: PlayGame casts it to PERSONALITIES and Choose compares it
// with kMatchExpert, so the order must agree with both.
constexpr const char* kNames[4] = {"aggressive", "defensive", "balanced", "expert"};

// games counts finished games only, so wins[0] + wins[1] equals it; games stopped at the turn
// limit are in errors.
struct Tally {
  long games = 0;
  long wins[2] = {0, 0};         // A, B
  long aWinsBySide[2] = {0, 0};  // A's wins when it played side 0, side 1
  long side0Wins = 0;
  long errors = 0;
  char firstError[160] = "";
  std::vector<float> moveMs[2];  // the time each move took to choose, A's and B's

  void Add(Tally& t) {
    games += t.games;
    for (int i = 0; i < 2; ++i) {
      wins[i] += t.wins[i];
      aWinsBySide[i] += t.aWinsBySide[i];
      moveMs[i].insert(moveMs[i].end(), t.moveMs[i].begin(), t.moveMs[i].end());
      // Swapping with an empty vector frees the job's times at once, where clear() would keep the
      // memory. It also means t is used up by the call.
      std::vector<float>().swap(t.moveMs[i]);
    }
    side0Wins += t.side0Wins;
    // Must run before errors is raised below, since errors == 0 is what tells that no message has
    // been kept yet.
    if (errors == 0 && t.errors > 0) std::memcpy(firstError, t.firstError, sizeof firstError);
    errors += t.errors;
  }
};

// The SplitMix64 step cut to its low 32 bits, so that neighbouring inputs, such as pairs 6 and 7,
// give seeds that look unrelated.
uint32_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// The dice of a pair of games, and the draws of the players of one game, come from
// streams of their own: what one player draws never moves the other's dice.
uint32_t DiceSeed(uint32_t seed, long pair) {
  // The seed fills the upper 32 bits and the pair the lower, so different seeds cannot overlap
  // while the number stays below 2^32.
  return Mix((static_cast<uint64_t>(seed) << 32) + static_cast<uint64_t>(pair));
}
uint32_t DrawSeed(uint32_t seed, long game) {
  // The added constant keeps the two kinds of seed apart; without it game 0 would draw from the
  // same seed as the dice of pair 0.
  return Mix((static_cast<uint64_t>(seed) << 32) + static_cast<uint64_t>(game) + 0x5851F42D4C957F2Dull);
}

// The callback RollAndCheckFrom gets; data must point to the game's std::mt19937. A generator
// value of 13 gives 13 % 6 + 1 = 2.
int16_t DrawDie(void* data) {
  auto& dice = *static_cast<std::mt19937*>(data);
  return static_cast<int16_t>(dice() % 6 + 1);
}

// The time this thread has run: what a move costs on one core, whatever else runs.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// who: 0 for A, 1 for B.
bool Choose(const MatchOptions& o, int who, MATCH& m, AI_MOVE& move) {
  if (o.player[who] != kMatchExpert) return DoComputerMove(m, move);
  EXPERT_SEARCH search;
  search.plies = o.expertPlies[who];
  // A negative value leaves the search's own default in place.
  if (o.expertKeep[who] >= 0) search.keep = o.expertKeep[who];
  if (o.expertStart[who]) search.weights = &kExpertStart;
  EXPERT_CHOICE choice;
  if (!ExpertChooseMove(m, search, choice)) return false;
  move = choice.move;
  return true;
}

void PlayGame(const MatchOptions& o, long game, Tally& t) {
  // Games 2n and 2n + 1 share their dice; A plays side 0 in the first and side 1 in the
  // second.
  const int aSide = static_cast<int>(game % 2);
  // Games 6 and 7 both use pair 3. The generator belongs to this one game, so other games on the
  // thread do not move its dice.
  std::mt19937 dice(DiceSeed(o.seed, game / 2));
  SeedRandom(DrawSeed(o.seed, game));
  MATCH m;
  GAME_DATA& save = m.save;
  InitGame(m, 1);
  save.ptype[0] = save.ptype[1] = PTYPE_COMPUTER;
  for (int who = 0; who < 2; ++who) {
    const int p = who == 0 ? aSide : 1 - aSide;
    if (o.player[who] != kMatchExpert) save.personality[p] = static_cast<PERSONALITIES>(o.player[who]);
  }

  int16_t winner = -1;
  while (winner < 0 && save.turn <= kTurnLimit) {
    // Any result but 1 skips the move loop; the turn limit is tested again before the next roll.
    if (RollAndCheckFrom(m, DrawDie, &dice) != 1) continue;
    const int16_t p = save.player;
    const int who = p == aSide ? 0 : 1;
    for (;;) {
      AI_MOVE move{};
      const double start = ThreadMs();
      const bool found = Choose(o, who, m, move);
      // A search that finds no move is timed too, so there can be more times than moves made.
      t.moveMs[who].push_back(static_cast<float>(ThreadMs() - start));
      if (!found) {
        NextTurn(m);
        break;
      }
      MakeMove(m, move, 0);
      // The twelfth point wins. This is tested before CanMove, so a won game ends without passing
      // the turn.
      if (save.score[p] > 11) {
        winner = p;
        break;
      }
      if (CanMove(m, p) == 0) {
        NextTurn(m);
        break;
      }
    }
  }
  if (winner < 0) {
    if (t.errors++ == 0) std::snprintf(t.firstError, sizeof t.firstError, "game %ld: no end within 5000 turns", game);
    return;
  }
  // In game 5 A plays side 1; if side 1 wins, who is 0, and wins[0] and aWinsBySide[1] go up.
  ++t.games;
  const int who = winner == aSide ? 0 : 1;
  ++t.wins[who];
  if (who == 0) ++t.aWinsBySide[aSide];
  if (winner == 0) ++t.side0Wins;
}

void PlayShare(const MatchOptions& o, int job, Tally& t) {
  UseOwnRandom();
  // With 3 jobs, job 1 plays games 1, 4, 7 and so on. o.jobs must be at least 1, or the index
  // would not advance.
  for (long i = job; i < o.games; i += o.jobs) PlayGame(o, i, t);
}

// The 95 % Wilson interval of a rate of k in n.
void Wilson(long k, long n, double& low, double& high) {
  if (n == 0) {
    low = 0;
    high = 1;
    return;
  }
  // 50 wins in 100 games give about 0.404 to 0.596. Unlike the plain rate plus or minus an error,
  // 0 in 10 still gives a useful range, 0 to about 0.278.
  const double z = 1.959963984540054;
  const double nn = static_cast<double>(n);
  const double p = static_cast<double>(k) / nn;
  const double d = 1 + z * z / nn;
  const double centre = (p + z * z / (2 * nn)) / d;
  const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / d;
  low = centre - half;
  high = centre + half;
}

// The median and the 99th percentile.
void Percentiles(std::vector<float>& v, double& median, double& p99) {
  median = p99 = 0;
  if (v.empty()) return;
  const auto at = [&](double q) {
    // For 10 values the median is index 5 and the 99th percentile index 9. nth_element puts just
    // that one in place, without a full sort, and reorders v.
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return static_cast<double>(v[i]);
  };
  median = at(0.5);
  p99 = at(0.99);
}

void Print(const MatchOptions& o, Tally& t, double seconds) {
  double low = 0, high = 0;
  Wilson(t.wins[0], t.games, low, high);
  const double rate = t.games > 0 ? static_cast<double>(t.wins[0]) / static_cast<double>(t.games) : 0.0;
  const double side0 = t.games > 0 ? static_cast<double>(t.side0Wins) / static_cast<double>(t.games) : 0.0;
  double median[2], p99[2];
  for (int i = 0; i < 2; ++i) Percentiles(t.moveMs[i], median[i], p99[i]);
  const char* a = kNames[o.player[0]];
  const char* b = kNames[o.player[1]];
  if (o.json) {
    std::printf(
        "{\"a\": \"%s\", \"b\": \"%s\", \"games\": %ld, \"wins\": [%ld, %ld], \"a_win_rate\": %.4f, "
        "\"a_win_rate_95\": [%.4f, %.4f], \"a_wins_by_side\": [%ld, %ld], \"side0_win_rate\": %.4f, ",
        a, b, t.games, t.wins[0], t.wins[1], rate, low, high, t.aWinsBySide[0], t.aWinsBySide[1], side0);
    std::printf("\"a_move_ms\": {\"median\": %.4f, \"p99\": %.4f}, \"b_move_ms\": {\"median\": %.4f, \"p99\": %.4f}, ",
                median[0], p99[0], median[1], p99[1]);
    std::printf("\"seconds\": %.1f, \"errors\": %ld}\n", seconds, t.errors);
  } else {
    std::printf("a %s\nb %s\ngames %ld\nwins %ld %ld\n", a, b, t.games, t.wins[0], t.wins[1]);
    std::printf("a_win_rate %.4f\na_win_rate_95 %.4f %.4f\n", rate, low, high);
    std::printf("a_wins_by_side %ld %ld\nside0_win_rate %.4f\n", t.aWinsBySide[0], t.aWinsBySide[1], side0);
    std::printf("a_move_ms %.4f %.4f\nb_move_ms %.4f %.4f\nseconds %.1f\n", median[0], p99[0], median[1], p99[1],
                seconds);
  }
  // Goes to the standard error, so the output stays readable for scripts.
  if (t.errors > 0) std::fprintf(stderr, "%ld games failed; first: %s\n", t.errors, t.firstError);
}

}  // namespace

int MatchPlayer(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

const char* MatchPlayerName(int player) { return kNames[player]; }

int PlayMatch(const MatchOptions& o) {
  const auto start = std::chrono::steady_clock::now();
  Tally total;
  if (!PlayJobs("match", o, o.jobs, PlayShare, total)) return 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Print(o, total, seconds);
  // Failed games make the status 1 even though the result of the others has been printed.
  return total.errors > 0 ? 1 : 0;
}
