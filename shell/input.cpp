/*
 * Turns the person's mouse and keys into play. Each mouse move with the focus picks CurCursor from
 * the match and the square under the pointer, and a left click then does what CurCursor says
 * without testing the rules again, so a move must come before each click. The click ends by
 * sending another move, which brings the cursor up to date. While a stone is carried, outBounds 0
 * means its image is painted at MousePosX, MousePosY and must be unpainted there before anything
 * else is drawn.
 */
#include "shell/input.h"

#include "appstate/globals.h"
#include "base/i18n.h"
#include "game/board.h"
#include "game/moves.h"
#include "mci/mci.h"
#include "paint/geometry.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/game.h"
#include "shell/hint.h"
#include "shell/history.h"
#include "shell/main.h"
#include "shell/marks.h"
#include "shell/speech.h"
#include "shell/turn.h"

namespace {

bool OnBoard(int x, int y) { return x >= 4 && x <= 476 && y >= kBoardTop && y <= kBoardBottom - 1; }
bool Carrying() { return Carrying(save); }

void SetPersonality(HWND hwnd, PERSONALITIES ai, const char* text) {
  save.personality[1] = ai;
  PauseBox(hwnd, hInstance, text, 10);
}

}  // namespace

// Sent, not posted: it is handled before this returns, and MarkerMouseMove tells it from the real
// mouse by InSendMessage. A pointer left of the window survives the packing: x = -5 is read back
// as -5 by GET_X_LPARAM.
void SyntheticMouseMove(HWND hwnd) {
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

void wmMOUSEMOVE(HWND hwnd, WPARAM, LPARAM lParam) {
  if (!HaveFocus) {
    SetCursor(cursors[CUR_NO]);
    outBounds = 1;
    return;
  }
  // The carried stone was last painted at the old position, so that is where it has to be
  // unpainted.
  const int oldX = MousePosX;
  const int oldY = MousePosY;
  MousePosX = GET_X_LPARAM(lParam);
  MousePosY = GET_Y_LPARAM(lParam);
  const SQUARE square = SquareAt(MousePosX, MousePosY);
  MouseGridX = square.col;
  MouseGridY = square.row;
  const int16_t p = save.player;

  // One die is enough: 0 and 4 count as rolled, 0 and 0 ask for a throw.
  const bool rolled = save.Dice[0] != 0 || save.Dice[1] != 0;
  if (save.ptype[p] != PTYPE_HUMAN || ComputerMoving() || SideDrivenFromOutside(p)) {
    CurCursor = CUR_THINK;
  } else if (!OnBoard(MousePosX, MousePosY)) {
    CurCursor = CUR_NO;
    // Unpainted once on leaving the board; outBounds then keeps further moves outside from doing
    // it again.
    if (outBounds == 0 && Carrying()) {
      UnPaintMove(hwnd, static_cast<int16_t>(oldX), static_cast<int16_t>(oldY));
      outBounds = 1;
    }
  } else if (!rolled) {
    CurCursor = CUR_DIE;
  } else if (!Carrying()) {
    CurCursor = StonesOnSquare(save, square.col, square.row, p) > 0 ? CUR_POINT : CUR_NO;
  } else {
    // MoveValid answers with a cursor number; CUR_MOVE is the one that lets a click put the stone
    // down.
    CurCursor = static_cast<CURSORS>(MoveValid(windowMatch, square.col, square.row));
    if (outBounds == 0) UnPaintMove(hwnd, static_cast<int16_t>(oldX), static_cast<int16_t>(oldY));
    PaintMove(hwnd, p, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
    outBounds = 0;
  }
  UpdateMarks(hwnd);
  OfferMoveForMe();
  SetCursor(cursors[CurCursor]);
}

void wmLBUTTON(HWND hwnd, WPARAM, LPARAM lParam) {
  if (!HaveFocus) return;
  const int16_t p = save.player;
  const auto col = static_cast<int16_t>(MouseGridX);
  const auto row = static_cast<int16_t>(MouseGridY);
  if (CurCursor == CUR_DIE || CurCursor == CUR_POINT || CurCursor == CUR_MOVE) ClearLastTurn(hwnd);
  switch (CurCursor) {
    case CUR_DIE: RollAndCheck(hwnd); break;
    case CUR_MOVE: {
      UnPaintMove(hwnd, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
      // Copied before DropStone ends the carrying, because SpeakMove still needs the square the
      // stone came from.
      const SQUARE from{save.HoldX, save.HoldY};
      const int16_t r = DropStone(windowMatch, col, row, 1);
      SpeakMove(p, from.col, from.row, col, row, r);
      UpdateMarks(hwnd);
      // Reads the newest undo record as this move, so it has to follow DropStone directly, before
      // another move is made.
      HistoryMove(windowMatch);
      UpdateUndoItem();
      PaintSquare(hwnd, col, row);
      // Side 0 runs toward the higher rows, so its goal is row 14 and side 1's is row 0. A goal
      // row is one pool, painted through lane 0 whichever lane the stone went to.
      PaintSquare(hwnd, 0, p == 0 ? 14 : 0);
      if (r == PUT_CAPTURED) {
        PlaySound(hwnd, FX_CAPTURE);
        PAUSE(600);
      } else if (r == PUT_SCORED) {
        PlaySound(hwnd, FX_SCORE);
        PAUSE(1000);
      } else {
        PlaySound(hwnd, FX_PUTDOWN);
        PAUSE(600);
      }
      AfterMove(hwnd);
      break;
    }
    case CUR_POINT:
      LiftStone(windowMatch, col, row);
      PaintSquare(hwnd, save.HoldX, save.HoldY);
      outBounds = 0;
      PaintMove(hwnd, p, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
      UpdateMarks(hwnd);
      PlaySound(hwnd, FX_PICKUP);
      break;
    default: MessageBeep(MB_ICONEXCLAMATION); break;
  }
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  // Without this CurCursor would be stale: after a roll it would still be CUR_DIE, and the next
  // click would roll again.
  SendMessage(hwnd, WM_MOUSEMOVE, 0, lParam);
}

void wmRBUTTON(HWND hwnd, WPARAM, LPARAM) {
  if (HaveFocus) CancelMove(hwnd);
}

void CancelMove(HWND hwnd) {
  // The stone the computer is moving is not the person's to put back.
  if (!Carrying() || ComputerMoving()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (outBounds == 0) UnPaintMove(hwnd, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
  const SQUARE from{save.HoldX, save.HoldY};
  ReturnStone(windowMatch);
  UpdateMarks(hwnd);
  PaintSquare(hwnd, from.col, from.row);
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  PlaySound(hwnd, FX_CANCEL);
  SyntheticMouseMove(hwnd);
}

// Gets the keys KeyboardKey leaves over, so Escape in full screen comes here only with a stone
// carried.
void wmKEYDOWN(HWND hwnd, WPARAM key, LPARAM) {
  if (!HaveFocus) return;
  switch (key) {
    case VK_ESCAPE: CancelMove(hwnd); break;
    case VK_HOME: PaintZekLogo(hwnd, hInstance); break;
    case VK_F6: SetPersonality(hwnd, AI_AGGRESSIVE, TR("Computer Now Aggressive")); break;
    case VK_F7: SetPersonality(hwnd, AI_DEFENSIVE, TR("Computer Now Defensive")); break;
    case VK_F8: SetPersonality(hwnd, AI_BALANCED, TR("Computer Now Balanced")); break;
    // Ours: the whole position, spoken.
    case 'P': SpeakPosition(); break;
    case VK_F9: SetPersonality(hwnd, AI_EXPERT, TR("Computer Now Expert")); break;
    default: break;
  }
}

void OfferMoveForMe() {
  const bool offer = save.ptype[save.player] == PTYPE_HUMAN && !ComputerMoving() &&
                     !SideDrivenFromOutside(save.player) && (save.Dice[0] != 0 || save.Dice[1] != 0) && !Carrying();
  EnableMenuItem(hMainMenu, IDM_MOVEFORME, offer ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(hMainMenu, IDM_HINT, HintOffered() ? MF_ENABLED : MF_GRAYED);
}
