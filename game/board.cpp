/*
 * Moves stones on and off the board and keeps the dice, the score and the undo record in step with
 * them. LiftStone notes the origin in HoldX and HoldY and has the destinations listed; DropStone
 * plays the stone and ReturnStone sends it back, both through PutStone. PutStone reads the held
 * origin and the move list, so both must still stand when it runs and are reset only afterwards.
 */
#include "game/board.h"

#include "game/moves.h"
#include "game/undo.h"

namespace {

uint8_t& Count(GAME_DATA& g, int16_t col, int16_t row, int16_t player) {
  if (row == 0 || row == kRows - 1) col = 0;
  return g.squares[col][row].stones[player];
}

}  // namespace

void TakeStone(MATCH& m, int16_t col, int16_t row, int16_t player) {
  --Count(m.save, col, row, player);
  MakeMoves(m, col, row, player);
}

int16_t PutStone(MATCH& m, int16_t col, int16_t row, int16_t player, int16_t push) {
  GAME_DATA& save = m.save;
  MOVE_STACK rec{};
  rec.die = -1;
  rec.scol = save.HoldX;
  rec.srow = save.HoldY;
  rec.dcol = col;
  rec.drow = row;
  rec.player = player;
  rec.diceBefore[0] = save.Dice[0];
  rec.diceBefore[1] = save.Dice[1];
  rec.turnBefore = save.turn;

  // The listed move to this square says which dice pay for it; without a match die stays -1 and no
  // die is spent. With 3 and 4 rolled, die 2 leaves 0 and 0, while die 0 leaves 0 and 4.
  for (int i = 0; i < save.moveCount; ++i) {
    if (save.Moves[i].row == row && save.Moves[i].col == col) {
      rec.die = save.Moves[i].die;
      break;
    }
  }
  if (rec.die == 2) {
    rec.roll[0] = save.Dice[0];
    rec.roll[1] = save.Dice[1];
    save.Dice[0] = save.Dice[1] = 0;
  } else if (rec.die >= 0) {
    rec.roll[0] = save.Dice[rec.die];
    rec.roll[1] = -1;
    save.Dice[rec.die] = 0;
  }
  if (rec.die >= 0 && save.Dice[0] == 0 && save.Dice[1] == 0) rec.turn = 1;

  const int16_t opponent = OtherSide(player);
  int16_t result;
  if (row == GoalRow(player)) {
    rec.score = 1;
    ++save.score[player];
    result = PUT_SCORED;
  } else {
    if (row == HomeRow(player)) col = 0;
    uint8_t& mine = save.squares[col][row].stones[player];
    uint8_t& theirs = save.squares[col][row].stones[opponent];
    ++mine;
    if (theirs > 0) {
      rec.capture = 1;
      // The whole captured stack goes back to its side's home pool.
      Count(save, 0, HomeRow(opponent), opponent) += theirs;
      theirs = 0;
      result = PUT_CAPTURED;
    } else {
      result = mine > 1 ? PUT_STACKED : PUT_PLACED;
    }
  }

  if (push == 1) PushMove(m, rec);
  return result;
}

int16_t LiftStone(MATCH& m, int16_t col, int16_t row) {
  GAME_DATA& g = m.save;
  g.HoldX = row == HomeRow(g.player) ? 0 : col;
  g.HoldY = row;
  TakeStone(m, g.HoldX, g.HoldY, g.player);
  return g.HoldX;
}

int16_t DropStone(MATCH& m, int16_t col, int16_t row, int16_t push) {
  GAME_DATA& g = m.save;
  const int16_t result = PutStone(m, col, row, g.player, push);
  g.LastX = col;
  g.LastY = row;
  g.HoldX = g.HoldY = -1;
  return result;
}

int16_t ReturnStone(MATCH& m) {
  GAME_DATA& g = m.save;
  if (!Carrying(g)) return 0;
  PutStone(m, g.HoldX, g.HoldY, g.player, 0);
  g.HoldX = g.HoldY = -1;
  ResetMoveList(m);
  return 1;
}
