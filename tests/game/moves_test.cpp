#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/moves.h"
#include "tests/game/fixture.h"

namespace {

struct Entry {
  int16_t row, col, die;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Offered() {
  std::vector<Entry> out;
  for (int i = 0; i < save.moveCount; ++i) out.push_back({save.Moves[i].row, save.Moves[i].col, save.Moves[i].die});
  return out;
}

std::string Show(const std::vector<Entry>& v) {
  std::string s;
  for (const Entry& e : v) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "(%d,%d,%d)", e.row, e.col, e.die);
    s += entry;
  }
  return s;
}

struct MoveCase {
  const char* name;
  int16_t player, col, row, d0, d1;
  std::vector<Stones> board;
  std::vector<Entry> expected;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveListTest : public GameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveListTest, OffersExactlyTheseEntriesInOrder) {
  const MoveCase& c = GetParam();
  SetBoard(c.board, c.d0, c.d1, c.player);
  MakeMoves(c.col, c.row, c.player);
  EXPECT_EQ(Show(Offered()), Show(c.expected));
  for (int i = save.moveCount; i < kMaxMoves; ++i) {
    EXPECT_EQ(save.Moves[i].row, -1);
    EXPECT_EQ(save.Moves[i].col, -1);
    EXPECT_EQ(save.Moves[i].die, -1);
  }
}

// The worked examples of the rules, then the corners of the board.
INSTANTIATE_TEST_SUITE_P(
    Rules, MoveListTest,
    ::testing::Values(
        MoveCase{"OddAndEven", 0, 1, 5, 3, 4, {},
                 {{8, 1, 0}, {7, 0, 0}, {9, 1, 1}, {8, 2, 1}, {12, 1, 2}, {11, 0, 2}, {11, 2, 2}, {10, 1, 2}}},
        MoveCase{"BothEven", 0, 1, 5, 2, 4, {}, {{7, 1, 0}, {6, 2, 0}, {9, 1, 1}, {8, 2, 1}, {11, 1, 2}, {10, 2, 2}}},
        MoveCase{"SidestepsOffBoard", 0, 0, 5, 3, 5, {}, {{8, 0, 0}, {10, 0, 1}, {13, 0, 2}}},
        MoveCase{"SumSquareKeepsSmallerDie", 0, 1, 5, 1, 2, {},
                 {{6, 1, 0}, {5, 0, 0}, {7, 1, 1}, {6, 2, 1}, {8, 1, 2}, {7, 0, 2}, {7, 2, 2}}},
        MoveCase{"SideOneMovesDown", 1, 1, 9, 3, 4, {},
                 {{6, 1, 0}, {7, 2, 0}, {5, 1, 1}, {6, 0, 1}, {2, 1, 2}, {3, 0, 2}, {3, 2, 2}, {4, 1, 2}}},
        MoveCase{"HomeOneThree", 0, 0, 0, 1, 3, {},
                 {{1, 0, 0}, {3, 0, 1}, {4, 0, 2}, {1, 1, 0}, {3, 1, 1}, {2, 0, 1}, {4, 1, 2}, {1, 2, 0}, {3, 2, 1},
                  {2, 1, 1}, {4, 2, 2}}},
        MoveCase{"HomeOneTwoMerges", 0, 0, 0, 1, 2, {},
                 {{1, 0, 0}, {2, 0, 1}, {1, 1, 0}, {3, 0, 2}, {2, 1, 1}, {1, 2, 0}, {3, 1, 2}, {2, 2, 1}, {3, 2, 2}}},
        MoveCase{"GoalThreeFour", 0, 1, 11, 3, 4, {}, {{14, 0, 0}, {14, 1, 0}, {14, 2, 0}, {13, 0, 0}}},
        MoveCase{"GoalLaneDecidesDie", 0, 1, 11, 4, 3, {}, {{14, 0, 1}, {14, 1, 0}, {14, 2, 0}, {13, 0, 1}}},
        MoveCase{"SideOneGoal", 1, 1, 3, 3, 4, {}, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
        MoveCase{"PairsBlockBothSides", 0, 1, 5, 3, 4, {{1, 8, 1, 2}, {0, 7, 0, 2}},
                 {{9, 1, 1}, {8, 2, 1}, {12, 1, 2}, {11, 0, 2}, {11, 2, 2}, {10, 1, 2}}},
        MoveCase{"OneSidestepsWithinRow", 0, 1, 5, 1, 0, {}, {{6, 1, 0}, {5, 0, 0}}},
        MoveCase{"TwoOnRow13ReachesGoal", 0, 1, 13, 2, 0, {}, {{14, 0, 0}, {14, 1, 0}, {14, 2, 0}}},
        MoveCase{"NoLaneThreeBeforeGoal", 0, 2, 13, 2, 0, {}, {}},
        MoveCase{"GoalOrSidestepOnly", 0, 1, 12, 2, 6, {}, {{14, 0, 0}, {14, 1, 0}, {14, 2, 0}, {13, 2, 0}}},
        MoveCase{"HomeOneCannotSidestep", 0, 0, 0, 1, 0, {}, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}},
        MoveCase{"LoneOpponentOfferedPairNot", 0, 1, 5, 3, 0, {{1, 8, 1, 1}, {0, 7, 0, 2}}, {{8, 1, 0}}}),
    CaseName());

TEST_F(GameTest, MoveValidMatchesOnlyOfferedSquares) {
  SetBoard({{1, 5, 0, 1}}, 3, 4);
  MakeMoves(1, 5, 0);
  EXPECT_EQ(MoveValid(1, 8), CUR_MOVE);
  EXPECT_EQ(MoveValid(2, 11), CUR_MOVE);
  EXPECT_EQ(MoveValid(1, 5), CUR_NO) << "the square the stone came from";
  EXPECT_EQ(MoveValid(0, 8), CUR_NO);
}

struct CanMoveCase {
  const char* name;
  int16_t d0, d1, score;
  std::vector<Stones> board;  // side 0 to move; an empty home is set with home = 0
  bool emptyHome;
  int16_t expected;
};
void PrintTo(const CanMoveCase& c, std::ostream* os) { *os << c.name; }

const std::vector<Stones> kRowsOneAndTwoBlocked = {{0, 1, 1, 2}, {1, 1, 1, 2}, {2, 1, 1, 2},
                                                   {0, 2, 1, 2}, {1, 2, 1, 2}, {2, 2, 1, 2}};
std::vector<Stones> WithStone(std::vector<Stones> board, Stones s) {
  board.push_back(s);
  return board;
}

class CanMoveTest : public GameTest, public ::testing::WithParamInterface<CanMoveCase> {};

TEST_P(CanMoveTest, Decides) {
  const CanMoveCase& c = GetParam();
  SetBoard(c.board, c.d0, c.d1, 0);
  if (c.emptyHome) save.squares[0][0].stones[0] = 0;
  save.score[0] = c.score;
  save.Moves[0] = MOVES{9, 2, 1};  // the list of a stone in hand
  save.moveCount = 1;
  const GAME_DATA before = save;
  EXPECT_EQ(CanMove(0), c.expected);
  if (!c.emptyHome) {
    EXPECT_EQ(std::memcmp(save.Moves, before.Moves, sizeof save.Moves), 0);
    EXPECT_EQ(save.moveCount, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CanMoveTest,
    ::testing::Values(
        CanMoveCase{"NoDice", 0, 0, 0, {}, false, 0},
        CanMoveCase{"StonesAtHomeAlwaysMove", 6, 5, 0, {{0, 6, 1, 2}, {1, 6, 1, 2}, {2, 6, 1, 2}}, false, 1},
        // Side 1's pairs fill rows 1 and 2: a double 1 has nowhere to take a stone.
        CanMoveCase{"NothingCanLeaveHome", 1, 1, 0, kRowsOneAndTwoBlocked, false, 0},
        CanMoveCase{"OnlyATrackStoneCanMove", 1, 1, 0, WithStone(kRowsOneAndTwoBlocked, {1, 5, 0, 1}), false, 1},
        CanMoveCase{"BothDiceUsable", 3, 4, 0, {{1, 5, 0, 1}}, true, 1},
        // Row 11 with 3 and 4: the list keeps the 3's code on the goal, which the 4 also
        // reaches with its sidestep; both dice are usable.
        CanMoveCase{"DieHiddenByTheGoalEntriesCounts", 3, 4, 0, {{1, 11, 0, 1}}, true, 1},
        // Row 13 lane 2 with 1 and 2: the 1 enters the goal and both dice together do too
        // (two sidesteps), though the list shows the goal with the 1's code only. Without
        // this two such pairs facing each other on ten points each never move again.
        CanMoveCase{"BothDiceHiddenByTheGoalEntriesCount", 1, 2, 10, {{2, 13, 0, 2}}, true, 1},
        CanMoveCase{"OnlyTheOneFromRow13", 1, 4, 10, {{2, 13, 0, 2}}, true, 0},
        CanMoveCase{"OneDieNotEnough", 2, 5, 0, {{0, 12, 0, 1}}, true, 0},
        CanMoveCase{"OneDieEnoughWithElevenPoints", 2, 5, 11, {{0, 12, 0, 1}}, true, 1},
        CanMoveCase{"RemainingDieUsable", 0, 2, 0, {{0, 12, 0, 1}}, true, 1},
        CanMoveCase{"RemainingDieUnusable", 5, 0, 0, {{0, 12, 0, 1}}, true, 0}),
    CaseName());

}  // namespace
