#include "shell/marks.h"

#include <vector>

#include "game/board.h"
#include "game/record.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "shell/game.h"
#include "shell/turn.h"

namespace {

// A person carries a stone and may put it down: no computer or outside side is moving.
bool PersonCarries() {
  const int16_t p = save.player;
  return Carrying(save) && save.ptype[p] == PTYPE_HUMAN && !ComputerMoving() && !SideDrivenFromOutside(p);
}

}  // namespace

void UpdateMarks(HWND hwnd) {
  std::vector<MARKED_SQUARE> wanted;
  if (ShowMoves == 1 && PersonCarries()) {
    for (int i = 0; i < save.moveCount && i < kMaxMoves; ++i)
      wanted.push_back(MARKED_SQUARE{save.Moves[i].col, save.Moves[i].row, MARK_TARGET});
  }
  PaintSquareMarks(hwnd, wanted.data(), static_cast<int>(wanted.size()));
}

void ResetMarks() { ForgetSquareMarks(); }

void ToggleShowMoves(HWND hwnd) {
  SetShowMoves(ShowMoves == 0 ? 1 : 0);
  UpdateMarks(hwnd);
}
