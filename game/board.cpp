/*
 * Lifts and sets down stones in the shared record, keeping dice, score and undo data in step.
 * TakeStone fills the offered list, and PutStone searches it to learn which dice the move spends.
 * So the list must still be the held stone's at that point.
 */
#include "game/board.h"

#include "game/moves.h"
#include "game/undo.h"

GAME_DATA save;

namespace {

uint8_t& Count(int16_t col, int16_t row, int16_t player) {
  if (row == 0 || row == kRows - 1) col = 0;
  return save.squares[col][row].stones[player];
}

}  // namespace

void TakeStone(int16_t col, int16_t row, int16_t player) {
  // The count is unsigned: lifting from an empty square would wrap 0 to 255.
  --Count(col, row, player);
  MakeMoves(col, row, player);
}

int16_t PutStone(int16_t col, int16_t row, int16_t player, int16_t push) {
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
  // Dice 4 and 0 with code 0 become 0 and 0, setting turn; a square not offered keeps die -1 and
  // spends nothing.
  if (rec.die >= 0 && save.Dice[0] == 0 && save.Dice[1] == 0) rec.turn = 1;

  const int16_t opponent = player == 0 ? 1 : 0;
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
      // Added before theirs is cleared, or the captured stones would vanish.
      Count(0, HomeRow(opponent), opponent) += theirs;
      theirs = 0;
      result = PUT_CAPTURED;
    } else {
      result = mine > 1 ? PUT_STACKED : PUT_PLACED;
    }
  }

  if (push == 1) PushMove(rec);
  return result;
}
