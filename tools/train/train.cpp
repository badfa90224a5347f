// wopple-train: tunes the Expert's evaluation by self-play and writes its weights as C++
// (ai/expert_weights.cpp). Each generation the Expert, looking at its own turn only, plays
// games against itself with the weights so far; every position after a turn is kept with
// whether the side that had just played went on to win, and a logistic regression of those
// outcomes on the positions' features gives the next weights. Seeded: the same command
// writes the same file, whatever the number of jobs.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ai/ai.h"
#include "ai/expert.h"
#include "base/random.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

constexpr int kTurnLimit = 5000;
constexpr int kN = kExpertFeatures;

struct Options {
  int generations = 6;
  long games = 6000;
  uint32_t seed = 29;
  int jobs = 1;
  long check = 0;   // games against each personality after every generation
  int history = 2;  // generations whose games each fit reads, the newest first
  std::string out = "ai/expert_weights.cpp";
};

struct Sample {
  float f[kN];
  bool contact;
  bool won;
};

uint32_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

int16_t DrawDie(void* data) {
  auto& dice = *static_cast<std::mt19937*>(data);
  return static_cast<int16_t>(dice() % 6 + 1);
}

// One game; player[p] is -1 for the Expert (one ply, weights w) or a personality. Returns
// the winner, -1 when the game did not end. keep, when given, hears of each position after
// a turn with the side that had played it.
int PlayGame(uint32_t seed, const EXPERT_WEIGHTS& w, const int player[2],
             const std::function<void(const GAME_DATA&, int16_t)>& keep) {
  std::mt19937 dice(seed);
  SeedRandom(Mix(seed));
  MATCH m;
  GAME_DATA& save = m.save;
  InitGame(m, 1);
  save.ptype[0] = save.ptype[1] = PTYPE_COMPUTER;
  for (int p = 0; p < 2; ++p) {
    if (player[p] >= 0) save.personality[p] = static_cast<PERSONALITIES>(player[p]);
  }
  EXPERT_SEARCH search;
  search.plies = 1;
  search.weights = &w;
  while (save.turn <= kTurnLimit) {
    const int16_t p = save.player;
    if (RollAndCheckFrom(m, DrawDie, &dice) == 1) {
      for (;;) {
        AI_MOVE move{};
        bool found;
        if (player[p] < 0) {
          EXPERT_CHOICE choice;
          found = ExpertChooseMove(m, search, choice);
          move = choice.move;
        } else {
          found = DoComputerMove(m, move);
        }
        if (!found) {
          NextTurn(m);
          break;
        }
        MakeMove(m, move, 0);
        if (save.score[p] > 11) return p;
        if (CanMove(m, p) == 0) {
          NextTurn(m);
          break;
        }
      }
    }
    if (keep) keep(save, p);
  }
  return -1;
}

// The self-play games of one generation, each game's samples in its own slot.
void SelfPlay(const Options& o, int generation, const EXPERT_WEIGHTS& w, std::vector<std::vector<Sample>>& games) {
  games.assign(static_cast<size_t>(o.games), {});
  auto share = [&](int job) {
    UseOwnRandom();
    const int players[2] = {-1, -1};
    for (long g = job; g < o.games; g += o.jobs) {
      std::vector<Sample> kept;
      std::vector<int16_t> movers;
      const uint32_t seed = Mix((static_cast<uint64_t>(o.seed) << 40) ^ (static_cast<uint64_t>(generation) << 32) ^
                                static_cast<uint64_t>(g));
      const int winner = PlayGame(seed, w, players, [&](const GAME_DATA& save, int16_t mover) {
        Sample s{};
        s.contact = ExpertFeatures(save, mover, s.f);
        kept.push_back(s);
        movers.push_back(mover);
      });
      if (winner < 0) continue;
      for (size_t i = 0; i < kept.size(); ++i) kept[i].won = movers[i] == winner;
      games[static_cast<size_t>(g)] = std::move(kept);
    }
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < o.jobs; ++j) threads.emplace_back(share, j);
  share(0);
  for (std::thread& t : threads) t.join();
}

// Solves a x = b for a symmetric positive definite a (Cholesky), in place in b.
void Solve(std::vector<double>& a, std::vector<double>& b, int n) {
  for (int j = 0; j < n; ++j) {
    double d = a[j * n + j];
    for (int k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    d = std::sqrt(d);
    a[j * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (int k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = s / d;
    }
  }
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int k = 0; k < i; ++k) s -= a[i * n + k] * b[k];
    b[i] = s / a[i * n + i];
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= a[k * n + i] * b[k];
    b[i] = s / a[i * n + i];
  }
}

// Logistic regression by Newton's steps from w, with a small ridge that keeps the
// features that add up to a constant (the stones of a side) from drifting apart.
// Returns the mean log loss.
double Fit(const std::vector<std::vector<std::vector<Sample>>>& generations, bool contact, float* w) {
  constexpr double kRidge = 1e-3;
  constexpr int kSteps = 8;
  double loss = 0;
  for (int step = 0; step < kSteps; ++step) {
    std::vector<double> h(static_cast<size_t>(kN * kN), 0.0), g(kN, 0.0);
    double n = 0;
    loss = 0;
    for (const auto& games : generations) {
      for (const auto& game : games) {
        for (const Sample& s : game) {
          if (s.contact != contact) continue;
          double z = 0;
          for (int i = 0; i < kN; ++i) z += static_cast<double>(w[i]) * s.f[i];
          const double p = 1 / (1 + std::exp(-z));
          const double y = s.won ? 1 : 0;
          loss -= y * std::log(std::max(p, 1e-12)) + (1 - y) * std::log(std::max(1 - p, 1e-12));
          const double r = p - y;
          const double c = p * (1 - p);
          for (int i = 0; i < kN; ++i) {
            if (s.f[i] == 0) continue;
            g[static_cast<size_t>(i)] += r * s.f[i];
            const double ci = c * s.f[i];
            for (int j = 0; j <= i; ++j) h[static_cast<size_t>(i * kN + j)] += ci * s.f[j];
          }
          n += 1;
        }
      }
    }
    if (n == 0) return 0;
    for (int i = 0; i < kN; ++i) {
      for (int j = 0; j < i; ++j) h[static_cast<size_t>(j * kN + i)] = h[static_cast<size_t>(i * kN + j)];
      h[static_cast<size_t>(i * kN + i)] += kRidge * n;
      g[static_cast<size_t>(i)] += kRidge * n * w[i];
    }
    Solve(h, g, kN);
    for (int i = 0; i < kN; ++i) w[i] = static_cast<float>(w[i] - g[static_cast<size_t>(i)]);
    loss /= n;
  }
  return loss;
}

// The greedy Expert with w against each personality: its win rate, sides alternating.
void Check(const Options& o, int generation, const EXPERT_WEIGHTS& w) {
  for (int personality = 0; personality < 3; ++personality) {
    std::vector<int> wins(static_cast<size_t>(o.jobs), 0);
    auto share = [&](int job) {
      UseOwnRandom();
      for (long g = job; g < o.check; g += o.jobs) {
        const int side = static_cast<int>(g % 2);
        int players[2] = {personality, personality};
        players[side] = -1;
        const uint32_t seed = Mix((static_cast<uint64_t>(o.seed + 1) << 40) ^ static_cast<uint64_t>(g / 2));
        if (PlayGame(seed, w, players, nullptr) == side) ++wins[static_cast<size_t>(job)];
      }
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < o.jobs; ++j) threads.emplace_back(share, j);
    share(0);
    for (std::thread& t : threads) t.join();
    long total = 0;
    for (int v : wins) total += v;
    std::fprintf(stderr, "generation %d: against personality %d %.3f of %ld games\n", generation, personality,
                 static_cast<double>(total) / static_cast<double>(o.check), o.check);
  }
}

// A float as a literal that reads back as the same float.
std::string Literal(float v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v == 0 ? 0.0f : v));
  std::string s = text;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s + "f";
}

void WriteRow(FILE* f, const char* name, const float* w) {
  std::fprintf(f, "    .%s = {", name);
  for (int i = 0; i < kN; ++i) {
    std::fprintf(f, "%s%s", i == 0 ? "" : i % 6 == 0 ? ",\n        " : ", ", Literal(w[i]).c_str());
  }
  std::fprintf(f, "},\n");
}

bool Write(const Options& o, const EXPERT_WEIGHTS& w) {
  FILE* f = std::fopen(o.out.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f,
               "// Generated by wopple-train --generations %d --games %ld --history %d --seed %u: the Expert's\n"
               "// weights, tuned by self-play. Do not edit; run the trainer again.\n"
               "#include \"ai/expert.h\"\n\n"
               "// clang-format off\n"
               "const EXPERT_WEIGHTS kExpertTuned = {\n",
               o.generations, o.games, o.history, o.seed);
  WriteRow(f, "contact", w.contact);
  WriteRow(f, "race", w.race);
  std::fprintf(f, "};\n// clang-format on\n");
  return std::fclose(f) == 0;
}

bool ParseLong(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

int Usage() {
  std::fputs(
      "usage: wopple-train [--generations G] [--games N] [--history H] [--seed S] [--jobs J] [--check N]\n"
      "                    [--out FILE]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    long v = 0;
    if (a == "--out") {
      o.out = value;
      continue;
    }
    if (!ParseLong(value, 0, 100000000, v)) return Usage();
    if (a == "--generations") o.generations = static_cast<int>(v);
    else if (a == "--games") o.games = v;
    else if (a == "--seed") o.seed = static_cast<uint32_t>(v);
    else if (a == "--jobs") o.jobs = static_cast<int>(v < 1 ? 1 : v);
    else if (a == "--check") o.check = v;
    else if (a == "--history") o.history = static_cast<int>(v < 1 ? 1 : v);
    else return Usage();
  }
  const auto start = std::chrono::steady_clock::now();
  EXPERT_WEIGHTS w = kExpertStart;
  if (o.check > 0) Check(o, 0, w);
  std::vector<std::vector<std::vector<Sample>>> kept;
  for (int gen = 1; gen <= o.generations; ++gen) {
    kept.insert(kept.begin(), std::vector<std::vector<Sample>>{});
    if (static_cast<int>(kept.size()) > o.history) kept.pop_back();
    SelfPlay(o, gen, w, kept.front());
    const double contactLoss = Fit(kept, true, w.contact);
    const double raceLoss = Fit(kept, false, w.race);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "generation %d: log loss %.4f in contact, %.4f in the race; %.0f s\n", gen, contactLoss,
                 raceLoss, seconds);
    if (o.check > 0) Check(o, gen, w);
  }
  if (!Write(o, w)) {
    std::fprintf(stderr, "wopple-train: could not write %s\n", o.out.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "wrote %s in %.0f s\n", o.out.c_str(), seconds);
  return 0;
}
