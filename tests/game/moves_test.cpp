/*
 * Checks the move generator against lists written out by hand, then the lookup in such a list and
 * the question whether a side can move at all. Each test lays out a board with PlaceStones in the
 * shared save, calls the rule on game and compares its answer or the list left in save.
 * PlaceStones must come first, as it wipes the record. For the lists, the order of entries and the
 * die code in each are expected too, not just the set of squares.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/moves.h"
#include "tests/game/fixture.h"

namespace {

// One offered destination. The die code is 0 for the first die, 1 for the second and 2 for both
// together: with 3 and 4 from row 5, straight moves give row 8 code 0, row 9 code 1 and row 12
// code 2.
struct Entry {
  int16_t row, col, die;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Offered() {
  std::vector<Entry> out;
  for (int i = 0; i < save.moveCount; ++i) out.push_back({save.Moves[i].row, save.Moves[i].col, save.Moves[i].die});
  return out;
}

// Lists are compared as text, so a failure shows them in full, such as (8,1,0)(7,0,0).
std::string Show(const std::vector<Entry>& v) {
  std::string s;
  for (const Entry& e : v) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "(%d,%d,%d)", e.row, e.col, e.die);
    s += entry;
  }
  return s;
}

// A die may be played straight, or as one row less with a sidestep. For side 0 an odd die
// sidesteps to the lane below and an even one to the lane above. From row 5, lane 1, a 3 gives
// (8,1) or (7,0) and a 4 gives (9,1) or (8,2), row first; both with their sidesteps give 2 + 3
// rows and end at (10,1). A sidestep out of lanes 0 to 2 is not offered.
struct MoveCase {
  const char* name;
  // Side 1 goes down the rows with its sidesteps mirrored: from row 9, lane 1, a 3 gives (6,1) or
  // (7,2), row first. Lifting from home opens all three lanes, so a 1 gives row 1 in each.
  int16_t player, col, row, d0, d1;
  std::vector<Stones> board;
  // A square reached in several ways is listed once. With 1 and 2 from row 5, lane 1, the 1
  // reaches (6,1), and so do both dice with sidesteps, 0 + 1 rows; the entry keeps code 0. The
  // goal row is listed in all three lanes once a die gets there: a 2 from row 13, lane 1 does so
  // by its sidestep, since straight on it would overshoot.
  std::vector<Entry> expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MoveCase; without it a failure would print the raw bytes of the case.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveListTest : public GameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveListTest, OffersExactlyTheseEntriesInOrder) {
  const MoveCase& c = GetParam();
  PlaceStones(c.board, c.d0, c.d1, c.player);
  MakeMoves(game, c.col, c.row, c.player);
  EXPECT_EQ(Show(Offered()), Show(c.expected));
  // PlaceStones filled the slots with -1, so anything left behind past the counted entries shows
  // here.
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
        MoveCase{
            .name = "OddAndEven",
            .player = 0,
            .col = 1,
            .row = 5,
            .d0 = 3,
            .d1 = 4,
            .board = {},
            .expected = {{8, 1, 0}, {7, 0, 0}, {9, 1, 1}, {8, 2, 1}, {12, 1, 2}, {11, 0, 2}, {11, 2, 2}, {10, 1, 2}}},
        MoveCase{.name = "BothEven",
                 .player = 0,
                 .col = 1,
                 .row = 5,
                 .d0 = 2,
                 .d1 = 4,
                 .board = {},
                 .expected = {{7, 1, 0}, {6, 2, 0}, {9, 1, 1}, {8, 2, 1}, {11, 1, 2}, {10, 2, 2}}},
        MoveCase{.name = "SidestepsOffBoard",
                 .player = 0,
                 .col = 0,
                 .row = 5,
                 .d0 = 3,
                 .d1 = 5,
                 .board = {},
                 .expected = {{8, 0, 0}, {10, 0, 1}, {13, 0, 2}}},
        MoveCase{.name = "SumSquareKeepsSmallerDie",
                 .player = 0,
                 .col = 1,
                 .row = 5,
                 .d0 = 1,
                 .d1 = 2,
                 .board = {},
                 .expected = {{6, 1, 0}, {5, 0, 0}, {7, 1, 1}, {6, 2, 1}, {8, 1, 2}, {7, 0, 2}, {7, 2, 2}}},
        MoveCase{.name = "SideOneMovesDown",
                 .player = 1,
                 .col = 1,
                 .row = 9,
                 .d0 = 3,
                 .d1 = 4,
                 .board = {},
                 .expected = {{6, 1, 0}, {7, 2, 0}, {5, 1, 1}, {6, 0, 1}, {2, 1, 2}, {3, 0, 2}, {3, 2, 2}, {4, 1, 2}}},
        MoveCase{.name = "HomeOneThree",
                 .player = 0,
                 .col = 0,
                 .row = 0,
                 .d0 = 1,
                 .d1 = 3,
                 .board = {},
                 .expected = {{1, 0, 0},
                              {3, 0, 1},
                              {4, 0, 2},
                              {1, 1, 0},
                              {3, 1, 1},
                              {2, 0, 1},
                              {4, 1, 2},
                              {1, 2, 0},
                              {3, 2, 1},
                              {2, 1, 1},
                              {4, 2, 2}}},
        MoveCase{
            .name = "HomeOneTwoMerges",
            .player = 0,
            .col = 0,
            .row = 0,
            .d0 = 1,
            .d1 = 2,
            .board = {},
            .expected =
                {{1, 0, 0}, {2, 0, 1}, {1, 1, 0}, {3, 0, 2}, {2, 1, 1}, {1, 2, 0}, {3, 1, 2}, {2, 2, 1}, {3, 2, 2}}},
        MoveCase{.name = "GoalThreeFour",
                 .player = 0,
                 .col = 1,
                 .row = 11,
                 .d0 = 3,
                 .d1 = 4,
                 .board = {},
                 .expected = {{14, 0, 0}, {14, 1, 0}, {14, 2, 0}, {13, 0, 0}}},
        MoveCase{.name = "GoalLaneDecidesDie",
                 .player = 0,
                 .col = 1,
                 .row = 11,
                 .d0 = 4,
                 .d1 = 3,
                 .board = {},
                 .expected = {{14, 0, 1}, {14, 1, 0}, {14, 2, 0}, {13, 0, 1}}},
        MoveCase{.name = "SideOneGoal",
                 .player = 1,
                 .col = 1,
                 .row = 3,
                 .d0 = 3,
                 .d1 = 4,
                 .board = {},
                 .expected = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
        MoveCase{.name = "PairsBlockBothSides",
                 .player = 0,
                 .col = 1,
                 .row = 5,
                 .d0 = 3,
                 .d1 = 4,
                 .board = {{1, 8, 1, 2}, {0, 7, 0, 2}},
                 .expected = {{9, 1, 1}, {8, 2, 1}, {12, 1, 2}, {11, 0, 2}, {11, 2, 2}, {10, 1, 2}}},
        MoveCase{.name = "OneSidestepsWithinRow",
                 .player = 0,
                 .col = 1,
                 .row = 5,
                 .d0 = 1,
                 .d1 = 0,
                 .board = {},
                 .expected = {{6, 1, 0}, {5, 0, 0}}},
        MoveCase{.name = "TwoOnRow13ReachesGoal",
                 .player = 0,
                 .col = 1,
                 .row = 13,
                 .d0 = 2,
                 .d1 = 0,
                 .board = {},
                 .expected = {{14, 0, 0}, {14, 1, 0}, {14, 2, 0}}},
        MoveCase{.name = "NoLaneThreeBeforeGoal",
                 .player = 0,
                 .col = 2,
                 .row = 13,
                 .d0 = 2,
                 .d1 = 0,
                 .board = {},
                 .expected = {}},
        MoveCase{.name = "GoalOrSidestepOnly",
                 .player = 0,
                 .col = 1,
                 .row = 12,
                 .d0 = 2,
                 .d1 = 6,
                 .board = {},
                 .expected = {{14, 0, 0}, {14, 1, 0}, {14, 2, 0}, {13, 2, 0}}},
        MoveCase{.name = "HomeOneCannotSidestep",
                 .player = 0,
                 .col = 0,
                 .row = 0,
                 .d0 = 1,
                 .d1 = 0,
                 .board = {},
                 .expected = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}}},
        MoveCase{.name = "LoneOpponentOfferedPairNot",
                 .player = 0,
                 .col = 1,
                 .row = 5,
                 .d0 = 3,
                 .d1 = 0,
                 .board = {{1, 8, 1, 1}, {0, 7, 0, 2}},
                 .expected = {{8, 1, 0}}}),
    CaseName());

TEST_F(GameTest, MoveValidMatchesOnlyOfferedSquares) {
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  MakeMoves(game, 1, 5, 0);
  // MoveValid and MakeMoves take lane before row, while an entry has row first. Lane 0 is offered
  // at rows 7 and 11 only, so (0, 8) is refused though row 8 itself is offered in lanes 1 and 2.
  EXPECT_EQ(MoveValid(game, 1, 8), CUR_MOVE);
  EXPECT_EQ(MoveValid(game, 2, 11), CUR_MOVE);
  EXPECT_EQ(MoveValid(game, 1, 5), CUR_NO) << "the square the stone came from";
  EXPECT_EQ(MoveValid(game, 0, 8), CUR_NO);
}

struct CanMoveCase {
  const char* name;
  // The score is the points side 0 already has. At 11 the next stone to reach the goal is the
  // twelfth, so one usable die is enough.
  int16_t d0, d1, score;
  std::vector<Stones> board;  // side 0 to move; an empty home is set with home = 0
  // When this is false, the stones not listed wait at home and can provide a move as well; a lone
  // listed stone leaves eleven there.
  bool emptyHome;
  // With two dice left both have to be usable, apart from the last point: from row 12, lane 0,
  // with 2 and 5, the 2 reaches the goal and the 5 overshoots, which gives 0 at score 0 but 1 at
  // score 11. With only the 2 left the answer is 1.
  int16_t expected;
};
void PrintTo(const CanMoveCase& c, std::ostream* os) { *os << c.name; }

// Six pairs, all twelve of side 1, so none is left at its home. Both rows are needed: from row 0 a
// 1 goes to row 1 and two of them to row 2.
const std::vector<Stones> kRowsOneAndTwoBlocked = {{0, 1, 1, 2}, {1, 1, 1, 2}, {2, 1, 1, 2},
                                                   {0, 2, 1, 2}, {1, 2, 1, 2}, {2, 2, 1, 2}};
std::vector<Stones> WithStone(std::vector<Stones> board, Stones s) {
  board.push_back(s);
  return board;
}

class CanMoveTest : public GameTest, public ::testing::WithParamInterface<CanMoveCase> {};

TEST_P(CanMoveTest, Decides) {
  const CanMoveCase& c = GetParam();
  PlaceStones(c.board, c.d0, c.d1, 0);
  if (c.emptyHome) save.squares[0][0].stones[0] = 0;
  save.score[0] = c.score;
  // Serves as a marker for the checks below: CanMove must answer without disturbing the list that
  // belongs to a lifted stone.
  save.Moves[0] = MOVES{9, 2, 1};  // the list of a stone in hand
  save.moveCount = 1;
  const GAME_DATA before = save;
  EXPECT_EQ(CanMove(game, 0), c.expected);
  if (!c.emptyHome) {
    EXPECT_EQ(std::memcmp(save.Moves, before.Moves, sizeof save.Moves), 0);
    EXPECT_EQ(save.moveCount, 1);
  }
}

// StonesAtHomeAlwaysMove shows a closed row being got round: with row 6 shut, the 5 goes straight
// to row 5 and the 6 gets there by its sidestep, from lane 0 to lane 1 for instance.
INSTANTIATE_TEST_SUITE_P(
    Rules, CanMoveTest,
    ::testing::Values(
        CanMoveCase{.name = "NoDice", .d0 = 0, .d1 = 0, .score = 0, .board = {}, .emptyHome = false, .expected = 0},
        CanMoveCase{.name = "StonesAtHomeAlwaysMove",
                    .d0 = 6,
                    .d1 = 5,
                    .score = 0,
                    .board = {{0, 6, 1, 2}, {1, 6, 1, 2}, {2, 6, 1, 2}},
                    .emptyHome = false,
                    .expected = 1},
        // Side 1's pairs fill rows 1 and 2: a double 1 has nowhere to take a stone.
        CanMoveCase{.name = "NothingCanLeaveHome",
                    .d0 = 1,
                    .d1 = 1,
                    .score = 0,
                    .board = kRowsOneAndTwoBlocked,
                    .emptyHome = false,
                    .expected = 0},
        CanMoveCase{.name = "OnlyATrackStoneCanMove",
                    .d0 = 1,
                    .d1 = 1,
                    .score = 0,
                    .board = WithStone(kRowsOneAndTwoBlocked, {1, 5, 0, 1}),
                    .emptyHome = false,
                    .expected = 1},
        CanMoveCase{.name = "BothDiceUsable",
                    .d0 = 3,
                    .d1 = 4,
                    .score = 0,
                    .board = {{1, 5, 0, 1}},
                    .emptyHome = true,
                    .expected = 1},
        // Row 11 with 3 and 4: the list keeps the 3's code on the goal, which the 4 also
        // reaches with its sidestep; both dice are usable.
        CanMoveCase{.name = "DieHiddenByTheGoalEntriesCounts",
                    .d0 = 3,
                    .d1 = 4,
                    .score = 0,
                    .board = {{1, 11, 0, 1}},
                    .emptyHome = true,
                    .expected = 1},
        // Row 13 lane 2 with 1 and 2: the 1 enters the goal and both dice together do too
        // (two sidesteps), though the list shows the goal with the 1's code only. Without
        // this two such pairs facing each other on ten points each never move again.
        CanMoveCase{.name = "BothDiceHiddenByTheGoalEntriesCount",
                    .d0 = 1,
                    .d1 = 2,
                    .score = 10,
                    .board = {{2, 13, 0, 2}},
                    .emptyHome = true,
                    .expected = 1},
        CanMoveCase{.name = "OnlyTheOneFromRow13",
                    .d0 = 1,
                    .d1 = 4,
                    .score = 10,
                    .board = {{2, 13, 0, 2}},
                    .emptyHome = true,
                    .expected = 0},
        CanMoveCase{.name = "OneDieNotEnough",
                    .d0 = 2,
                    .d1 = 5,
                    .score = 0,
                    .board = {{0, 12, 0, 1}},
                    .emptyHome = true,
                    .expected = 0},
        CanMoveCase{.name = "OneDieEnoughWithElevenPoints",
                    .d0 = 2,
                    .d1 = 5,
                    .score = 11,
                    .board = {{0, 12, 0, 1}},
                    .emptyHome = true,
                    .expected = 1},
        CanMoveCase{.name = "RemainingDieUsable",
                    .d0 = 0,
                    .d1 = 2,
                    .score = 0,
                    .board = {{0, 12, 0, 1}},
                    .emptyHome = true,
                    .expected = 1},
        CanMoveCase{.name = "RemainingDieUnusable",
                    .d0 = 5,
                    .d1 = 0,
                    .score = 0,
                    .board = {{0, 12, 0, 1}},
                    .emptyHome = true,
                    .expected = 0}),
    CaseName());

}  // namespace
