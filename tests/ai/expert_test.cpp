#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ai/ai.h"
#include "ai/expert.h"
#include "base/random.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"
#include "game/undo.h"
#include "tests/game/fixture.h"

namespace {

// The given stones on the board, the given stones already in each goal, the rest at home.
void Position(const std::vector<Stones>& stones, int16_t score0, int16_t score1, int16_t d0, int16_t d1,
              int16_t player) {
  PlaceStones(stones, d0, d1, player);
  save.ptype[0] = save.ptype[1] = PTYPE_COMPUTER;
  save.score[0] = score0;
  save.score[1] = score1;
  save.squares[0][0].stones[0] = static_cast<uint8_t>(save.squares[0][0].stones[0] - score0);
  save.squares[0][14].stones[1] = static_cast<uint8_t>(save.squares[0][14].stones[1] - score1);
  doubles[0] = doubles[1] = 0;
}

// The Expert plays its whole turn on the match: move after move while a die can be used.
void PlayExpertTurn(MATCH& m) {
  const int16_t p = m.save.player;
  for (int moves = 0; moves < 2; ++moves) {
    AI_MOVE move{};
    ASSERT_TRUE(DoExpertMove(m, move));
    ASSERT_EQ(move.player, p);
    MakeMove(m, move, 1);
    if (m.save.score[p] > 11 || CanMove(m, p) == 0) return;
  }
  FAIL() << "a turn of more than two moves";
}

// The other side's board as this side sees it: rows reversed, lanes mirrored, sides swapped.
GAME_DATA Mirror(const GAME_DATA& g) {
  GAME_DATA m = g;
  for (int c = 0; c < kLanes; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const int mc = r == 0 || r == kRows - 1 ? 0 : kLanes - 1 - c;
      if ((r == 0 || r == kRows - 1) && c != 0) continue;
      m.squares[mc][kRows - 1 - r].stones[0] = g.squares[c][r].stones[1];
      m.squares[mc][kRows - 1 - r].stones[1] = g.squares[c][r].stones[0];
    }
  }
  m.score[0] = g.score[1];
  m.score[1] = g.score[0];
  m.player = OtherSide(g.player);
  return m;
}

// Positions from games the Expert plays against itself at one ply, each with the side that
// has just played: the evaluation's and the search's everyday material.
struct PLAYED {
  MATCH m;
  int16_t mover;
};
std::vector<PLAYED> PlayedPositions(uint32_t seed, int games, int every) {
  std::vector<PLAYED> out;
  std::mt19937 dice(seed);
  auto draw = [](void* d) { return static_cast<int16_t>((*static_cast<std::mt19937*>(d))() % 6 + 1); };
  EXPERT_SEARCH quick;
  quick.plies = 1;
  int count = 0;
  for (int g = 0; g < games; ++g) {
    MATCH m;
    InitGame(m, 1);
    m.save.ptype[0] = m.save.ptype[1] = PTYPE_COMPUTER;
    while (Winner(m.save) < 0 && m.save.turn < 5000) {
      const int16_t p = m.save.player;
      if (RollAndCheckFrom(m, draw, &dice) == 1) {
        if (++count % every == 0) out.push_back({m, p});
        for (;;) {
          EXPERT_CHOICE c;
          if (!ExpertChooseMove(m, quick, c)) {
            NextTurn(m);
            break;
          }
          MakeMove(m, c.move, 0);
          if (m.save.score[p] > 11) break;
          if (CanMove(m, p) == 0) {
            NextTurn(m);
            break;
          }
        }
      }
    }
  }
  return out;
}

class ExpertTest : public GameTest {
 protected:
  void TearDown() override {
    SetRandomSource(nullptr);
    GameTest::TearDown();
  }
};

// Positions where one way of playing the turn decides the game; the Expert must find it.
struct ForcedCase {
  const char* name;
  std::vector<Stones> stones;
  int16_t score0, score1, d0, d1, player;
  // After the turn: the side has won, or the other side's stone on (col, row) is gone.
  bool wins;
  int16_t col = -1, row = -1;
};
void PrintTo(const ForcedCase& c, std::ostream* os) { *os << c.name; }

class ForcedTest : public ExpertTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedTest, FindsTheTurnThatDecides) {
  const ForcedCase& c = GetParam();
  Position(c.stones, c.score0, c.score1, c.d0, c.d1, c.player);
  PlayExpertTurn(game);
  if (c.wins) {
    EXPECT_EQ(Winner(save), c.player);
  } else {
    EXPECT_EQ(StonesOnSquare(game, c.col, c.row, OtherSide(c.player)), 0) << "the stone that was to win is captured";
    EXPECT_EQ(Winner(save), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, ForcedTest,
                         ::testing::Values(
                             // The 3 must take the stone of row 11 in: the 3 that steps sideways from row 12
                             // leaves a 2 that cannot, and both dice on row 11 leave row 12 behind.
                             ForcedCase{.name = "TwoStonesInTheOnlyWay",
                                        .stones = {{0, 11, 0, 1}, {2, 12, 0, 1}, {1, 6, 1, 1}},
                                        .score0 = 10,
                                        .score1 = 5,
                                        .d0 = 3,
                                        .d1 = 2,
                                        .player = 0,
                                        .wins = true},
                             ForcedCase{.name = "TwoStonesInTheOnlyWaySideOne",
                                        .stones = {{2, 3, 1, 1}, {0, 2, 1, 1}, {1, 8, 0, 1}},
                                        .score0 = 5,
                                        .score1 = 10,
                                        .d0 = 3,
                                        .d1 = 2,
                                        .player = 1,
                                        .wins = true},
                             // At eleven one die is enough: the 2 wins, the 6 has nowhere to go.
                             ForcedCase{.name = "OneDieAtEleven",
                                        .stones = {{1, 12, 0, 1}, {1, 9, 1, 2}},
                                        .score0 = 11,
                                        .score1 = 3,
                                        .d0 = 6,
                                        .d1 = 2,
                                        .player = 0,
                                        .wins = true},
                             // The other side's last stone comes in with nearly any roll; only a stone entering
                             // on its square with the 2 sends it home.
                             ForcedCase{.name = "OnlyTheCaptureStopsTheLastStone",
                                        .stones = {{1, 2, 1, 1}, {0, 10, 0, 1}, {2, 11, 0, 1}, {1, 7, 0, 1}},
                                        .score0 = 8,
                                        .score1 = 11,
                                        .d0 = 5,
                                        .d1 = 2,
                                        .player = 0,
                                        .wins = false,
                                        .col = 1,
                                        .row = 2},
                             ForcedCase{.name = "OnlyTheCaptureStopsTheLastStoneSideOne",
                                        .stones = {{1, 12, 0, 1}, {2, 4, 1, 1}, {0, 3, 1, 1}, {1, 7, 1, 1}},
                                        .score0 = 11,
                                        .score1 = 8,
                                        .d0 = 5,
                                        .d1 = 2,
                                        .player = 1,
                                        .wins = false,
                                        .col = 1,
                                        .row = 12}),
                         CaseName());

// Pairs of positions that differ in one thing whose worth is plain; the evaluation must
// prefer the better one for the side that has just played (side 0).
struct PreferCase {
  const char* name;
  std::vector<Stones> better, worse;
  int16_t betterScore, worseScore;
};
void PrintTo(const PreferCase& c, std::ostream* os) { *os << c.name; }

class PreferTest : public ExpertTest, public ::testing::WithParamInterface<PreferCase> {};

TEST_P(PreferTest, PrefersThePlainlyBetterPosition) {
  const PreferCase& c = GetParam();
  Position(c.better, c.betterScore, 4, 0, 0, 1);
  const double better = ExpertWinChance(save, 0, kExpertTuned);
  Position(c.worse, c.worseScore, 4, 0, 0, 1);
  const double worse = ExpertWinChance(save, 0, kExpertTuned);
  EXPECT_GT(better, worse);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PreferTest,
    ::testing::Values(PreferCase{.name = "AStoneBroughtIn",
                                 .better = {{1, 5, 0, 2}, {2, 9, 1, 1}, {0, 6, 1, 2}},
                                 .worse = {{1, 5, 0, 2}, {1, 11, 0, 1}, {2, 9, 1, 1}, {0, 6, 1, 2}},
                                 .betterScore = 4,
                                 .worseScore = 3},
                      // The other side's stone that had come furthest is sent home.
                      PreferCase{.name = "ACaptureOfAStoneThatHadComeFar",
                                 .better = {{1, 3, 0, 1}, {0, 8, 0, 2}, {1, 9, 1, 2}, {2, 10, 1, 1}},
                                 .worse = {{1, 3, 1, 1}, {0, 8, 0, 2}, {1, 9, 1, 2}, {2, 10, 1, 1}, {2, 2, 0, 1}},
                                 .betterScore = 0,
                                 .worseScore = 0},
                      // Two stones kept together rather than each alone before the other side's stones.
                      PreferCase{.name = "AStackRatherThanTwoLoneStones",
                                 .better = {{1, 9, 0, 2}, {0, 11, 1, 2}, {2, 12, 1, 2}, {1, 13, 1, 1}},
                                 .worse = {{1, 9, 0, 1}, {0, 9, 0, 1}, {0, 11, 1, 2}, {2, 12, 1, 2}, {1, 13, 1, 1}},
                                 .betterScore = 0,
                                 .worseScore = 0}),
    CaseName());

TEST_F(ExpertTest, TheRaceLeaderIsFavouredOnEitherSide) {
  // The sides have passed each other; side 0 has six stones still to bring in, three rows
  // or so from its goal, side 1 nine at six to eight rows (rollouts give side 0 some 80 %).
  Position({{0, 10, 0, 2}, {1, 11, 0, 2}, {2, 9, 0, 2}, {0, 6, 1, 3}, {1, 7, 1, 3}, {2, 8, 1, 3}}, 6, 3, 0, 0, 1);
  float f[kExpertFeatures];
  EXPECT_FALSE(ExpertFeatures(save, 0, f)) << "the sides have passed each other";
  const double leader = ExpertWinChance(save, 0, kExpertTuned);
  EXPECT_GT(leader, 0.7);
  EXPECT_LT(ExpertWinChance(save, 1, kExpertTuned), 0.3);
  EXPECT_NEAR(ExpertWinChance(Mirror(save), 1, kExpertTuned), leader, 1e-5) << "seen from the other side";
  save.score[0] = kStonesPerSide;
  EXPECT_EQ(ExpertWinChance(save, 0, kExpertTuned), 1.0);
  EXPECT_EQ(ExpertWinChance(save, 1, kExpertTuned), 0.0);
}

// The search rates with the features training sees, and both sides alike.
TEST_F(ExpertTest, EvaluationIsTheWeightedFeaturesAndTheSameForEitherSide) {
  const std::vector<PLAYED> positions = PlayedPositions(7, 3, 7);
  ASSERT_GT(positions.size(), 20u);
  int contact = 0;
  for (const PLAYED& p : positions) {
    for (int16_t mover = 0; mover < 2; ++mover) {
      float f[kExpertFeatures];
      const bool inContact = ExpertFeatures(p.m.save, mover, f);
      contact += inContact ? 1 : 0;
      const float* w = inContact ? kExpertTuned.contact : kExpertTuned.race;
      double sum = 0;
      for (int i = 0; i < kExpertFeatures; ++i) sum += static_cast<double>(w[i]) * f[i];
      EXPECT_NEAR(ExpertLogit(p.m.save, mover, kExpertTuned), sum, 1e-4);
      EXPECT_NEAR(ExpertLogit(Mirror(p.m.save), OtherSide(mover), kExpertTuned), sum, 1e-4);
    }
  }
  EXPECT_GT(contact, 0);
}

// The pruning of the search only saves time: the choice is the one of the whole search.
TEST_F(ExpertTest, CutoffsAndTheMatchLeaveTheChoiceAsTheWholeSearchMakesIt) {
  const std::vector<PLAYED> positions = PlayedPositions(11, 2, 9);
  ASSERT_GT(positions.size(), 10u);
  for (const PLAYED& p : positions) {
    EXPERT_SEARCH whole;
    whole.cutoffs = false;
    EXPERT_CHOICE a, b;
    ASSERT_TRUE(ExpertChooseMove(p.m, whole, a));
    const MATCH before = p.m;
    ASSERT_TRUE(ExpertChooseMove(p.m, EXPERT_SEARCH{}, b));
    EXPECT_EQ(std::memcmp(&before.save, &p.m.save, sizeof before.save), 0) << "the match is not changed";
    EXPECT_EQ(a.move.srow, b.move.srow);
    EXPECT_EQ(a.move.scol, b.move.scol);
    EXPECT_EQ(a.move.drow, b.move.drow);
    EXPECT_EQ(a.move.dcol, b.move.dcol);
    EXPECT_DOUBLE_EQ(a.chance, b.chance);
    if (a.turns > 1 && a.chance < 1) {
      EXPECT_GT(a.searched, 0) << "more than one way to play: a deeper search";
    }
    EXPECT_LE(a.searched, a.turns);
  }
}

uint32_t Counted() {
  static uint32_t n = 0;
  return ++n;
}

TEST_F(ExpertTest, DrawsNothingFromRandomAndChoosesAlikeWithAStoneInHand) {
  Position({{1, 4, 0, 1}, {2, 7, 0, 2}, {1, 9, 1, 1}, {0, 5, 1, 1}}, 0, 0, 4, 3, 0);
  SetRandomSource(Counted);
  const uint32_t before = Counted();
  AI_MOVE free{}, held{};
  ASSERT_TRUE(DoExpertMove(game, free));
  save.HoldX = 1;
  save.HoldY = 4;
  TakeStone(game, 1, 4, 0);
  ASSERT_TRUE(DoExpertMove(game, held));
  EXPECT_EQ(Counted(), before + 1) << "no draws in between";
  EXPECT_EQ(held.srow, free.srow);
  EXPECT_EQ(held.scol, free.scol);
  EXPECT_EQ(held.drow, free.drow);
  EXPECT_EQ(held.dcol, free.dcol);
}

// The hint: the Expert's move and the chance of the person it advises, from games played
// on with dice of their own; a person's side draws its prompt from Random, the hint not.
TEST_F(ExpertTest, AHintIsTheExpertsMoveAndASeededChance) {
  const std::vector<PLAYED> positions = PlayedPositions(3, 1, 10);
  ASSERT_GE(positions.size(), 3u);
  SetRandomSource(Counted);
  for (size_t i = 0; i < 3; ++i) {
    MATCH m = positions[i].m;
    m.save.ptype[m.save.player] = PTYPE_HUMAN;
    m.save.ptype[OtherSide(m.save.player)] = PTYPE_HUMAN;
    const uint32_t before = Counted();
    EXPERT_HINT a, b, other;
    ExpertHint(m, 24, 6, 1, a);
    ExpertHint(m, 24, 6, 1, b);
    ExpertHint(m, 24, 6, 2, other);
    EXPECT_EQ(Counted(), before + 1) << "no draws from Random";
    AI_MOVE move{};
    ASSERT_EQ(a.hasMove, DoExpertMove(m, move));
    EXPECT_EQ(a.move.srow, move.srow);
    EXPECT_EQ(a.move.drow, move.drow);
    EXPECT_EQ(a.move.dcol, move.dcol);
    EXPECT_EQ(a.chance, b.chance) << "the same seed, the same games";
    EXPECT_NE(a.chance, other.chance) << "another seed, other dice";
    EXPECT_GE(a.chance, 0);
    EXPECT_LE(a.chance, 1);
    EXPECT_GT(a.margin, 0);
    EXPECT_EQ(a.games, 24);
  }
  // Dice that bring the last stone in: won whatever follows.
  Position({{1, 12, 0, 1}, {1, 5, 1, 1}}, 11, 6, 2, 5, 0);
  EXPERT_HINT won;
  ExpertHint(game, 10, 0, 1, won);
  EXPECT_TRUE(won.hasMove);
  EXPECT_EQ(won.chance, 1.0);
  // Before the roll: only the chance.
  Position({{1, 12, 0, 1}, {1, 5, 1, 1}}, 11, 6, 0, 0, 0);
  EXPERT_HINT waiting;
  ExpertHint(game, 40, 0, 1, waiting);
  EXPECT_FALSE(waiting.hasMove);
  EXPECT_GT(waiting.chance, 0.5) << "one stone a row from home against seven";
}

TEST_F(ExpertTest, NoMoveWhenNoDieCanBeUsed) {
  Position({{0, 12, 0, 1}}, 11, 0, 5, 6, 0);
  AI_MOVE move{};
  EXPECT_FALSE(DoExpertMove(game, move));
  Position({}, 0, 0, 0, 0, 0);
  EXPECT_FALSE(DoExpertMove(game, move)) << "no dice";
}

}  // namespace
