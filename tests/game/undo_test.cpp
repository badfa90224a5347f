#include <cstring>

#include "game/board.h"
#include "game/moves.h"
#include "game/undo.h"
#include "tests/game/fixture.h"

namespace {

class UndoTest : public GameTest {
 protected:
  // Plays one move of the side to move as the mouse does.
  int16_t Play(int16_t scol, int16_t srow, int16_t dcol, int16_t drow) {
    const int16_t p = save.player;
    save.HoldX = srow == HomeRow(p) ? 0 : scol;
    save.HoldY = srow;
    TakeStone(game, scol, srow, p);
    EXPECT_EQ(MoveValid(game, dcol, drow), CUR_MOVE) << dcol << "," << drow;
    const int16_t r = PutStone(game, dcol, drow, p, 1);
    save.LastX = dcol;
    save.LastY = drow;
    save.HoldX = save.HoldY = -1;
    return r;
  }
  // What passing the turn does to the record.
  void PassTurn() {
    save.Dice[0] = save.Dice[1] = 0;
    ResetMoveList(game);
    ++save.turn;
    save.player = save.player == 0 ? 1 : 0;
  }
  void Roll(int16_t d0, int16_t d1) {
    save.Dice[0] = d0;
    save.Dice[1] = d1;
  }
};

TEST_F(UndoTest, KeepsTheLastSixMoves) {
  PlaceStones({});
  GAME_DATA before[7];
  for (int16_t i = 0; i < 7; ++i) {
    before[i] = save;
    Roll(1, 2);
    Play(0, 0, i % 3, static_cast<int16_t>(1 + i / 3));
    EXPECT_GT(stackCount, 0);
  }
  EXPECT_EQ(stackCount, 6);
  for (int i = 6; i >= 1; --i) {
    PopMove(game);
    EXPECT_EQ(std::memcmp(&save.squares, &before[i].squares, sizeof save.squares), 0) << i;
    EXPECT_EQ(stackCount > 0, i > 1) << "the sixth undo empties the stack";
  }
  const GAME_DATA after = save;
  PopMove(game);  // the first move can no longer be taken back
  EXPECT_EQ(std::memcmp(&save, &after, sizeof save), 0);
}

TEST_F(UndoTest, TakesBackACaptureAndAScore) {
  PlaceStones({{1, 5, 0, 1}, {1, 8, 1, 1}, {0, 11, 0, 1}}, 3, 4);
  const GAME_DATA start = save;
  ASSERT_EQ(Play(1, 5, 1, 8), 1);
  ASSERT_EQ(Play(0, 11, 2, 14), 3);  // the 4's sidestep
  PopMove(game);
  EXPECT_EQ(save.score[0], 0);
  EXPECT_EQ(StonesOnSquare(game, 0, 11, 0), 1);
  EXPECT_EQ(save.Dice[1], 4);
  PopMove(game);
  EXPECT_EQ(StonesOnSquare(game, 1, 8, 1), 1);
  EXPECT_EQ(StonesOnSquare(game, 1, 8, 0), 0);
  EXPECT_EQ(StonesOnSquare(game, 0, 14, 1), 11);
  EXPECT_EQ(std::memcmp(&save.squares, &start.squares, sizeof save.squares), 0);
  EXPECT_EQ(save.Dice[0], 3);
}

TEST_F(UndoTest, TakingBackATurnsLastMoveReturnsTheTurn) {
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  save.turn = 7;
  Play(1, 5, 1, 8);
  EXPECT_EQ(save.Dice[0], 0);
  Play(1, 8, 1, 12);  // the 4, last die
  PassTurn();
  PopMove(game);
  EXPECT_EQ(save.turn, 7);
  EXPECT_EQ(save.player, 0);
  EXPECT_EQ(save.Dice[0], 0) << "the die spent earlier stays spent";
  EXPECT_EQ(save.Dice[1], 4);
  EXPECT_EQ(save.moveCount, 0);
  EXPECT_EQ(save.LastX, -1);
}

TEST_F(UndoTest, FirstMoveOfATurnGivesBackOnlyItsDie) {
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  Play(1, 5, 1, 8);
  PopMove(game);
  EXPECT_EQ(save.Dice[0], 3);
  EXPECT_EQ(save.Dice[1], 4);
  EXPECT_EQ(save.turn, 0);
}

// A turn can pass without any die being spent: the other die could not be used, or the
// next side lost its roll. Taking the move back still returns to the moment before it.
TEST_F(UndoTest, PassesThatSpendNoDieAreTakenBackToo) {
  PlaceStones({{0, 12, 0, 1}}, 2, 5);
  save.squares[0][0].stones[0] = 0;
  save.score[0] = 11;
  save.turn = 30;
  Play(0, 12, 1, 14);  // the 2 into the goal; the 5 has no use
  PassTurn();          // side 1 to move
  Roll(3, 3);          // a double loses side 1's turn
  PassTurn();
  ASSERT_EQ(save.player, 0);
  ASSERT_EQ(save.turn, 32);
  PopMove(game);
  EXPECT_EQ(save.turn, 30);
  EXPECT_EQ(save.player, 0);
  EXPECT_EQ(save.Dice[0], 2);
  EXPECT_EQ(save.Dice[1], 5);
  EXPECT_EQ(save.score[0], 11);
  EXPECT_EQ(StonesOnSquare(game, 0, 12, 0), 1);
}

TEST_F(UndoTest, ClearEmpties) {
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  Play(1, 5, 1, 8);
  ClearMoves(game);
  EXPECT_EQ(stackCount, 0);
  const GAME_DATA before = save;
  PopMove(game);
  EXPECT_EQ(std::memcmp(&before, &save, sizeof save), 0) << "undo on an empty stack does nothing";
}

}  // namespace
