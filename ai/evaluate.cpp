#include <cmath>
#include <cstring>
#include <initializer_list>

#include "ai/expert.h"
#include "game/board.h"
#include "game/moves.h"

namespace {

// The 15 distinct rolls that are not doubles (a double loses the turn), as bits.
constexpr int kRolls = 15;
// A side's feature that is the largest of its lone stones' exposures.
constexpr int kWorst = 19;

// For every square of a side and every square it might land on with one move (one die or
// both dice on one stone), which of the 15 rolls get it there on an empty board. Made
// once with the move generator itself, so that it follows the rules as they are.
struct REACH {
  uint16_t mask[2][kRows][kLanes][kRows][kLanes];
};

REACH BuildReach() {
  REACH reach{};
  MATCH m;
  for (int16_t p = 0; p < 2; ++p) {
    for (int16_t row = 0; row < kRows; ++row) {
      if (row == GoalRow(p)) continue;
      const int lanes = row == HomeRow(p) ? 1 : kLanes;
      for (int16_t col = 0; col < lanes; ++col) {
        std::memset(m.save.squares, 0, sizeof m.save.squares);
        m.save.squares[col][row].stones[p] = 1;
        int roll = 0;
        for (int16_t a = 1; a <= 6; ++a) {
          for (int16_t b = static_cast<int16_t>(a + 1); b <= 6; ++b, ++roll) {
            m.save.Dice[0] = b;
            m.save.Dice[1] = a;
            MakeMoves(m, col, row, p);
            for (int i = 0; i < m.save.moveCount; ++i) {
              const MOVES& e = m.save.Moves[i];
              reach.mask[p][row][col][e.row][e.col] |= static_cast<uint16_t>(1u << roll);
            }
          }
        }
      }
    }
  }
  return reach;
}

const REACH& Reach() {
  static const REACH reach = BuildReach();
  return reach;
}

// Rows as a side sees them: from its home (0) towards its goal (14).
inline int Progress(int player, int row) { return player == 0 ? row : kRows - 1 - row; }

inline int Bits(uint16_t v) {
  v = static_cast<uint16_t>(v - ((v >> 1) & 0x5555));
  v = static_cast<uint16_t>((v & 0x3333) + ((v >> 2) & 0x3333));
  v = static_cast<uint16_t>((v + (v >> 4)) & 0x0F0F);
  return (v + (v >> 8)) & 0x1F;
}

// The squares each side holds: its home pool first (as lane 0 of its home row) when stones
// wait there, then the track.
struct SQUARE_LIST {
  int count = 0;
  uint8_t row[kRows * kLanes];
  uint8_t col[kRows * kLanes];
  uint8_t stones[kRows * kLanes];
  void Add(int r, int c, int n) {
    row[count] = static_cast<uint8_t>(r);
    col[count] = static_cast<uint8_t>(c);
    stones[count++] = static_cast<uint8_t>(n);
  }
};

void Scan(const GAME_DATA& g, SQUARE_LIST (&held)[2]) {
  for (int p = 0; p < 2; ++p) {
    held[p].count = 0;
    const int home = HomeRow(static_cast<int16_t>(p));
    if (g.squares[0][home].stones[p] > 0) held[p].Add(home, 0, g.squares[0][home].stones[p]);
  }
  for (int row = 1; row < kRows - 1; ++row) {
    for (int col = 0; col < kLanes; ++col) {
      const SQUARE_DATA sq = g.squares[col][row];
      if (sq.stones[0] != 0) held[0].Add(row, col, sq.stones[0]);
      if (sq.stones[1] != 0) held[1].Add(row, col, sq.stones[1]);
    }
  }
}

// Where features go: into a vector, or straight into the two sums of the weights.
struct TO_VECTOR {
  float* f;
  void Add(int i, float v) { f[i] += v; }
  void Max(int i, float v) {
    if (v > f[i]) f[i] = v;
  }
};
struct TO_SUMS {
  const float* contact;
  const float* race;
  float sum[2] = {0, 0};
  float worst[2] = {0, 0};  // the one feature of each side that is a largest value
  void Add(int i, float v) {
    sum[0] += contact[i] * v;
    sum[1] += race[i] * v;
  }
  void Max(int i, float v) {
    float& w = worst[i < kExpertSideFeatures ? 0 : 1];
    if (v > w) w = v;
  }
  float Sum(bool inContact) const {
    const float* v = inContact ? contact : race;
    return sum[inContact ? 0 : 1] + v[kWorst] * worst[0] + v[kExpertSideFeatures + kWorst] * worst[1];
  }
};

// One side's block of features at `base`; adds up its pips (rows still to go, 14 for a
// stone at home) and finds its rearmost stone's distance from home (kRows when all are in).
template <class SINK>
void SideFeatures(const GAME_DATA& g, int side, const SQUARE_LIST& mine, const SQUARE_LIST& theirs, int base,
                  SINK& sink, int& pips, int& rearmost) {
  const REACH& reach = Reach();
  const int other = 1 - side;
  pips = 0;
  rearmost = kRows;
  int lone = 0, stacks = 0;
  float exposure = 0, exposureCome = 0, behindStacks = 0;
  for (int i = 0; i < mine.count; ++i) {
    const int row = mine.row[i];
    const int col = mine.col[i];
    const int n = mine.stones[i];
    const int k = Progress(side, row);
    sink.Add(base + k, static_cast<float>(n));
    pips += n * (kRows - 1 - k);
    if (k < rearmost) rearmost = k;
    if (k == 0) continue;  // the home pool is neither a lone stone nor a stack
    if (n == 1) {
      ++lone;
      uint16_t hits = 0;
      for (int j = 0; j < theirs.count; ++j) hits |= reach.mask[other][theirs.row[j]][theirs.col[j]][row][col];
      const float share = static_cast<float>(Bits(hits)) / kRolls;
      exposure += share;
      exposureCome += share * static_cast<float>(k) / (kRows - 1);
      sink.Max(base + kWorst, share);
    } else {
      ++stacks;
      // The other side's stones that have not passed this row yet.
      const int theirRow = Progress(other, row);
      int behind = 0;
      for (int j = 0; j < theirs.count; ++j) {
        if (Progress(other, theirs.row[j]) < theirRow) behind += theirs.stones[j];
      }
      behindStacks += static_cast<float>(behind) / kStonesPerSide;
    }
  }
  sink.Add(base + 14, static_cast<float>(g.score[side]));
  sink.Add(base + 15, static_cast<float>(lone));
  sink.Add(base + 16, static_cast<float>(stacks));
  sink.Add(base + 17, exposure);
  sink.Add(base + 18, exposureCome);
  sink.Add(base + 20, behindStacks);
}

template <class SINK>
bool Evaluate(const GAME_DATA& g, int16_t mover, SINK& sink) {
  const int other = 1 - mover;
  SQUARE_LIST held[2];
  Scan(g, held);
  int pips[2], rear[2];
  SideFeatures(g, mover, held[mover], held[other], 0, sink, pips[0], rear[0]);
  SideFeatures(g, other, held[other], held[mover], kExpertSideFeatures, sink, pips[1], rear[1]);
  sink.Add(kExpertRaceLead,
           static_cast<float>(pips[1] - pips[0]) / std::sqrt(static_cast<float>(pips[0] + pips[1] + 1)));
  sink.Add(kExpertBias, 1);
  // The sides meet while the mover's rearmost stone has not passed the other's rearmost
  // one: a row they share still lets a 1 step sideways onto a lone stone.
  return rear[0] < kRows && rear[1] < kRows && rear[0] + rear[1] <= kRows - 1;
}

}  // namespace

bool ExpertFeatures(const GAME_DATA& g, int16_t mover, float* out) {
  std::memset(out, 0, sizeof(float) * kExpertFeatures);
  TO_VECTOR sink{out};
  return Evaluate(g, mover, sink);
}

float ExpertLogit(const GAME_DATA& g, int16_t mover, const EXPERT_WEIGHTS& w) {
  TO_SUMS sink{w.contact, w.race};
  return sink.Sum(Evaluate(g, mover, sink));
}

double ExpertWinChance(const GAME_DATA& g, int16_t mover, const EXPERT_WEIGHTS& w) {
  if (g.score[mover] >= kStonesPerSide) return 1;
  if (g.score[1 - mover] >= kStonesPerSide) return 0;
  return 1 / (1 + std::exp(-static_cast<double>(ExpertLogit(g, mover, w))));
}

namespace {

// Per pip, in log-odds: a race of some 170 pips a side is roughly even, a lead of 20 is
// worth a good deal. Lone stones in reach lose what they have come.
constexpr float kPip = 0.04f;

constexpr EXPERT_WEIGHTS MakeStart() {
  EXPERT_WEIGHTS w{};
  for (float* v : {w.contact, w.race}) {
    for (int k = 0; k < 14; ++k) {
      v[k] = -kPip * static_cast<float>(kRows - 1 - k);
      v[kExpertSideFeatures + k] = kPip * static_cast<float>(kRows - 1 - k);
    }
    v[18] = -0.5f;
    v[kExpertSideFeatures + 18] = 0.25f;
  }
  return w;
}

}  // namespace

const EXPERT_WEIGHTS kExpertStart = MakeStart();
