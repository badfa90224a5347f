/*
 * Turns mouse, keyboard and computer-turn messages into play. wmMOUSEMOVE judges the pointer's
 * position and leaves the answer in CurCursor; wmLBUTTON acts on that value without judging again,
 * so a change of position must be followed by a real or synthetic mouse move. save.HoldX and
 * save.HoldY tell where a carried stone came from, -1 meaning none, and outBounds is 0 while its
 * image is on the board. Computer turns arrive as messages, and CheckCancel keeps the window
 * responsive while they run.
 */
#include "shell/input.h"

#include "ai/ai.h"
#include "appstate/globals.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/main.h"

namespace {

// A computer turn that arrived while the window lacked the focus waits for it to return.
bool turnWaiting = false;

// Both limits are inclusive. With the divisions in wmMOUSEMOVE they give columns 0 to 2 from y and
// rows 0 to 14 from x.
bool OnBoard(int x, int y) { return x >= 4 && x <= 476 && y >= 32 && y <= 223; }
bool Carrying() { return save.HoldX >= 0 && save.HoldY >= 0; }
void GrayMoveForMe() { EnableMenuItem(hMainMenu, IDM_MOVEFORME, MF_GRAYED); }

bool Cancelled(HWND hwnd) { return CheckCancel(hwnd) != 0; }

void SetPersonality(HWND hwnd, PERSONALITIES ai, const char* text) {
  save.personality[1] = ai;
  PauseBox(hwnd, hInstance, text, 10);
}

}  // namespace

void SyntheticMouseMove(HWND hwnd) {
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(hwnd, &pt);
  // Sent, not posted, so CurCursor and the carried stone's image are up to date on return.
  SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

void wmMOUSEMOVE(HWND hwnd, WPARAM, LPARAM lParam) {
  if (!HaveFocus) {
    SetCursor(cursors[CUR_NO]);
    outBounds = 1;
    return;
  }
  // The old position is needed to erase the carried stone where it was last drawn.
  const int oldX = MousePosX;
  const int oldY = MousePosY;
  MousePosX = GET_X_LPARAM(lParam);
  MousePosY = GET_Y_LPARAM(lParam);
  // The axes are swapped: MouseGridX counts 64-pixel bands downwards, MouseGridY 32-pixel bands
  // across. Point (100, 150) gives (150 + 32) / 64 - 1 = 1 and 100 / 32 = 3.
  MouseGridX = static_cast<int16_t>((MousePosY + 32) / 64 - 1);
  MouseGridY = static_cast<int16_t>(MousePosX / 32);
  const int16_t p = save.player;

  const bool rolled = save.Dice[0] != 0 || save.Dice[1] != 0;
  if (save.ptype[p] != PTYPE_HUMAN) {
    CurCursor = CUR_THINK;
    GrayMoveForMe();
  } else if (!OnBoard(MousePosX, MousePosY)) {
    CurCursor = CUR_NO;
    // Also off the board (the pointer on the menu bar after a command): before the roll
    // there is nothing the computer could move.
    if (!rolled) GrayMoveForMe();
    // The image is erased once on leaving the board; outBounds then keeps further moves outside
    // from erasing again.
    if (outBounds == 0 && Carrying()) {
      UnPaintMove(hwnd, static_cast<int16_t>(oldX), static_cast<int16_t>(oldY));
      outBounds = 1;
    }
  } else if (!rolled) {
    CurCursor = CUR_DIE;
    GrayMoveForMe();
  } else if (!Carrying()) {
    const auto col = static_cast<int16_t>(MouseGridX);
    const auto row = static_cast<int16_t>(MouseGridY);
    CurCursor = StonesOnSquare(col, row, p) > 0 ? CUR_POINT : CUR_NO;
  } else {
    // MoveValid's result serves directly as a cursor index, so its values must agree with CURSORS.
    // Only CUR_MOVE lets the next click put the stone down.
    CurCursor = static_cast<CURSORS>(MoveValid(static_cast<int16_t>(MouseGridX), static_cast<int16_t>(MouseGridY)));
    if (outBounds == 0) UnPaintMove(hwnd, static_cast<int16_t>(oldX), static_cast<int16_t>(oldY));
    PaintMove(hwnd, p, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
    outBounds = 0;
  }
  SetCursor(cursors[CurCursor]);
}

void wmLBUTTON(HWND hwnd, WPARAM, LPARAM lParam) {
  if (!HaveFocus) return;
  const int16_t p = save.player;
  const auto col = static_cast<int16_t>(MouseGridX);
  const auto row = static_cast<int16_t>(MouseGridY);
  switch (CurCursor) {
    case CUR_DIE:
      RollAndCheck(hwnd);
      EnableMenuItem(hMainMenu, IDM_MOVEFORME, MF_ENABLED);
      break;
    case CUR_MOVE: {
      UnPaintMove(hwnd, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
      const int16_t r = PutStone(col, row, p, 1);
      PaintSquare(hwnd, col, row);
      save.LastX = col;
      save.LastY = row;
      // The hand is emptied before the turn can pass, so the next side does not start with a stone
      // in it.
      save.HoldX = save.HoldY = -1;
      PaintSquare(hwnd, 0, p == 0 ? 14 : 0);
      // Result 1 sounds as a capture and 3 as a score, with the longer pause; anything else is a
      // plain put-down.
      if (r == 1) {
        PlaySound(hwnd, FX_CAPTURE);
        PAUSE(600);
      } else if (r == 3) {
        PlaySound(hwnd, FX_SCORE);
        PAUSE(1000);
      } else {
        PlaySound(hwnd, FX_PUTDOWN);
        PAUSE(600);
      }
      // The same end-of-move rule stands in MoveForMe in shell/commands.cpp; keep the two in step.
      if (save.score[p] > 11) {
        EndGame(hwnd, p);
      } else {
        PaintDice(hwnd, 0);
        if (CanMove(p) == 0) NextTurn(hwnd);
      }
      break;
    }
    case CUR_POINT:
      // A stone taken anywhere in the home row counts as taken from column 0, so a click on column
      // 2 there sets HoldX to 0.
      save.HoldX = row == HomeRow(p) ? 0 : col;
      save.HoldY = row;
      TakeStone(save.HoldX, save.HoldY, p);
      PaintSquare(hwnd, save.HoldX, save.HoldY);
      // Goes with the painting below: the next mouse move erases the image only when this is 0.
      outBounds = 0;
      PaintMove(hwnd, p, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
      PlaySound(hwnd, FX_PICKUP);
      GrayMoveForMe();
      break;
    default: MessageBeep(MB_ICONEXCLAMATION); break;
  }
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  // The click may have changed what lies under a resting pointer, so the cursor is worked out
  // again at the same point.
  SendMessage(hwnd, WM_MOUSEMOVE, 0, lParam);
}

void wmRBUTTON(HWND hwnd, WPARAM, LPARAM) {
  if (HaveFocus) CancelMove(hwnd);
}

void CancelMove(HWND hwnd) {
  if (!Carrying()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  // Off the board the image is already gone.
  if (outBounds == 0) UnPaintMove(hwnd, static_cast<int16_t>(MousePosX), static_cast<int16_t>(MousePosY));
  // The last argument is 0 for a return, where a real drop passes 1. The hold position is still
  // needed for the repaint, so it is cleared afterwards.
  PutStone(save.HoldX, save.HoldY, save.player, 0);
  PaintSquare(hwnd, save.HoldX, save.HoldY);
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  save.HoldX = save.HoldY = -1;
  PlaySound(hwnd, FX_CANCEL);
  ResetMoveList();
  SyntheticMouseMove(hwnd);
}

void wmKEYDOWN(HWND hwnd, WPARAM key, LPARAM) {
  if (!HaveFocus) return;
  switch (key) {
    case VK_ESCAPE: CancelMove(hwnd); break;
    case VK_HOME: PaintZekLogo(hwnd, hInstance); break;
    case VK_F6: SetPersonality(hwnd, AI_AGGRESSIVE, "Computer Now Aggressive"); break;
    case VK_F7: SetPersonality(hwnd, AI_DEFENSIVE, "Computer Now Defensive"); break;
    case VK_F8: SetPersonality(hwnd, AI_BALANCED, "Computer Now Balanced"); break;
    default: break;
  }
}

void wmCOMPUTERTURN(HWND hwnd, WPARAM, LPARAM) {
  if (!HaveFocus) {
    turnWaiting = true;
    return;
  }
  turnWaiting = false;
  // Only a computer side plays here; the message may be stale after a new game or a load.
  if (save.ptype[save.player] != PTYPE_COMPUTER) return;
  // A stone still in hand goes back first, so the computer plays with every stone on its square.
  if (Carrying()) {
    PutStone(save.HoldX, save.HoldY, save.player, 0);
    save.HoldX = save.HoldY = -1;
    ResetMoveList();
  }
  // Dice already rolled, as in a loaded game, are played on; only with both at zero does a full
  // turn begin.
  if (save.Dice[0] == 0 && save.Dice[1] == 0) PlayComputerTurn(hwnd, Cancelled);
  else PlayComputerMoves(hwnd, Cancelled);
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  SyntheticMouseMove(hwnd);
}

void ResumeComputerTurn(HWND hwnd) {
  // Posted so that the turn starts from the message loop. Clearing the flag keeps a second call
  // from queueing the same turn again.
  if (turnWaiting) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
  turnWaiting = false;
}

void StartComputerSideToMove(HWND hwnd) {
  // The side to move can change before the message arrives, which is why wmCOMPUTERTURN tests it
  // again.
  if (save.ptype[save.player] == PTYPE_COMPUTER) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
}

void OfferMoveForMe() {
  // One die other than zero is enough: dice 0 and 4 still leave a move to offer.
  const bool offer = save.ptype[save.player] == PTYPE_HUMAN && (save.Dice[0] != 0 || save.Dice[1] != 0) && !Carrying();
  EnableMenuItem(hMainMenu, IDM_MOVEFORME, offer ? MF_ENABLED : MF_GRAYED);
}

// CheckCancel compares this before and after a New Game command to see whether a game was really
// set up; only the change counts, so wrapping does no harm.
unsigned gamesSetUp = 0;

// Empties the window's message queue without waiting and returns 1 when the running computer turn
// must stop.
int CheckCancel(HWND hwnd) {
  int result = 0;
  MSG msg;
  while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_COMMAND) {
      const WORD id = LOWORD(msg.wParam);
      // Sound, music and the rules change nothing in the game: they work at any time.
      const bool harmless = id == IDM_SOUNDFX || id == IDM_MUSIC || id == IDM_RULES;
      // The message is already off the queue, so skipping it discards it: Undo or Load chosen
      // during a computer turn has no effect.
      if (id != IDM_NEWGAME && id != IDM_EXIT && !harmless) continue;
      // A New Game answered with Cancel leaves the game, and so its turn, going on.
      const unsigned setUp = gamesSetUp;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (id == IDM_EXIT || (id == IDM_NEWGAME && gamesSetUp != setUp)) result = 1;
      continue;
    }
    // Once set, the result stays 1, though messages behind this one are still dispatched.
    if (msg.message == WM_CLOSE) result = 1;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return result;
}
