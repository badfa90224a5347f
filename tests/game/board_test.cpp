/*
 * Lifts stones and puts them down on hand-made positions, checking the result code, stone counts,
 * score and dice left. The tests that put a stone set board and dice with PlaceStones, take the
 * stone with Lift, then call PutStone. All of this acts on the fixture's one game, so a further
 * PlaceStones is needed before the next position. The last argument of PutStone separates its two
 * uses: with 1 the stone makes a move that spends dice and raises stackCount, with 0 it goes back
 * at no cost.
 */
#include "game/board.h"
#include "game/moves.h"
#include "game/undo.h"
#include "tests/game/fixture.h"

namespace {

// Lifts a stone as the mouse does.
void Lift(int16_t col, int16_t row, int16_t player) {
  // The origin is kept in the record because MoveValid and PutStone are told only the destination.
  // A home row counts as lane 0, so side 0's stone lifted at lane 2, row 0 is held as coming from
  // 0, 0.
  save.HoldX = row == HomeRow(player) ? 0 : col;
  save.HoldY = row;
  TakeStone(game, col, row, player);
}

TEST_F(GameTest, HomeAndGoalRowsAreOnePoolWhateverTheLane) {
  PlaceStones({});
  EXPECT_EQ(StonesOnSquare(game, 2, 0, 0), 12);
  EXPECT_EQ(StonesOnSquare(game, 1, 14, 1), 12);
  Lift(2, 0, 0);
  // The stone was asked for in lane 2, but the pool is stored in lane 0: that count drops from 12
  // to 11 and lane 2 stays at zero.
  EXPECT_EQ(save.squares[0][0].stones[0], 11);
  EXPECT_EQ(save.squares[2][0].stones[0], 0);
}

// A board entry reads lane, row, side, count, and stones not listed are at home. In Capture, {1,
// 8, 1, 1} leaves side 1 eleven at home, so a theirHome of 12 shows that the captured stone went
// back.
struct PutCase {
  const char* name;
  std::vector<Stones> board;
  int16_t scol, srow, dcol, drow;
  int16_t expected;
  int16_t mine, theirs, theirHome, score;  // afterwards: on the destination, side 1's home, side 0's score
};
void PrintTo(const PutCase& c, std::ostream* os) { *os << c.name; }

// GameTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class PutStoneTest : public GameTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutStoneTest, PlacesCapturesAndScores) {
  const PutCase& c = GetParam();
  PlaceStones(c.board, 3, 4);
  Lift(c.scol, c.srow, 0);
  ASSERT_EQ(MoveValid(game, c.dcol, c.drow), CUR_MOVE);
  EXPECT_EQ(PutStone(game, c.dcol, c.drow, 0, 1), c.expected);
  EXPECT_EQ(StonesOnSquare(game, c.dcol, c.drow, 0), c.mine);
  EXPECT_EQ(StonesOnSquare(game, c.dcol, c.drow, 1), c.theirs);
  EXPECT_EQ(StonesOnSquare(game, 0, 14, 1), c.theirHome);
  EXPECT_EQ(save.score[0], c.score);
}

// The four moves go three rows, 5 to 8 or 11 to 14, which the die showing 3 allows. Row 14 is both
// side 0's goal and side 1's home: in Goal the stone is counted in score, so mine is 0, while
// theirs and theirHome read the same twelve stones.
INSTANTIATE_TEST_SUITE_P(Rules, PutStoneTest,
                         ::testing::Values(PutCase{.name = "Placed",
                                                   .board = {{1, 5, 0, 1}},
                                                   .scol = 1,
                                                   .srow = 5,
                                                   .dcol = 1,
                                                   .drow = 8,
                                                   .expected = PUT_PLACED,
                                                   .mine = 1,
                                                   .theirs = 0,
                                                   .theirHome = 12,
                                                   .score = 0},
                                           PutCase{.name = "Capture",
                                                   .board = {{1, 5, 0, 1}, {1, 8, 1, 1}},
                                                   .scol = 1,
                                                   .srow = 5,
                                                   .dcol = 1,
                                                   .drow = 8,
                                                   .expected = PUT_CAPTURED,
                                                   .mine = 1,
                                                   .theirs = 0,
                                                   .theirHome = 12,
                                                   .score = 0},
                                           PutCase{.name = "Stack",
                                                   .board = {{1, 5, 0, 1}, {1, 8, 0, 1}},
                                                   .scol = 1,
                                                   .srow = 5,
                                                   .dcol = 1,
                                                   .drow = 8,
                                                   .expected = PUT_STACKED,
                                                   .mine = 2,
                                                   .theirs = 0,
                                                   .theirHome = 12,
                                                   .score = 0},
                                           PutCase{.name = "Goal",
                                                   .board = {{1, 11, 0, 1}},
                                                   .scol = 1,
                                                   .srow = 11,
                                                   .dcol = 2,
                                                   .drow = 14,
                                                   .expected = PUT_SCORED,
                                                   .mine = 0,
                                                   .theirs = 12,
                                                   .theirHome = 12,
                                                   .score = 1}),
                         CaseName());

TEST_F(GameTest, PuttingBackSpendsNoDieAndRecordsNothing) {
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  Lift(1, 5, 0);
  EXPECT_EQ(PutStone(game, 1, 5, 0, 0), PUT_PLACED);
  EXPECT_EQ(save.Dice[0], 3);
  EXPECT_EQ(save.Dice[1], 4);
  EXPECT_EQ(stackCount, 0);

  Lift(2, 0, 0);  // any lane of the home row
  EXPECT_EQ(PutStone(game, 2, 0, 0, 0), PUT_STACKED) << "other stones are still at home";
  // One stone stands on the board, so home held 11, went to 10 with the lift and is back at 11.
  EXPECT_EQ(save.squares[0][0].stones[0], 11);
  EXPECT_EQ(save.squares[2][0].stones[0], 0);

  PlaceStones({{1, 5, 0, 1}, {1, 6, 0, 11}}, 3, 4);
  Lift(1, 0, 0);
  EXPECT_EQ(PutStone(game, 1, 0, 0, 0), PUT_PLACED) << "the only stone at home";
}

TEST_F(GameTest, DiceSpentByTheDieCodeOfTheDestination) {
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  Lift(1, 5, 0);
  PutStone(game, 1, 8, 0, 1);  // the 3
  EXPECT_EQ(save.Dice[0], 0);
  EXPECT_EQ(save.Dice[1], 4);
  EXPECT_EQ(stackCount, 1);

  // The first move used up the 3, so board and dice are set afresh; 5 to 12 is seven rows, the sum
  // of 3 and 4.
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  Lift(1, 5, 0);
  PutStone(game, 1, 12, 0, 1);  // both
  EXPECT_EQ(save.Dice[0], 0);
  EXPECT_EQ(save.Dice[1], 0);
}

}  // namespace
