#include "shell/keys.h"

#include <algorithm>

#include "appstate/globals.h"
#include "game/board.h"
#include "game/moves.h"
#include "ini/ini.h"
#include "paint/geometry.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/game.h"
#include "shell/input.h"
#include "shell/turn.h"

namespace {

int markerCol = 0;
int16_t markerRow = 0;
bool keysUsed = false;  // the marker shows once the keys have played
bool keysLead = false;  // the marked square stands for the pointer

bool Carrying() { return Carrying(save); }
bool OnBoard(int x, int y) { return x >= 4 && x <= 476 && y >= 32 && y <= 223; }
bool PersonToMove() {
  return save.ptype[save.player] == PTYPE_HUMAN && !ComputerMoving() && !SideDrivenFromOutside(save.player);
}
void Beep() { MessageBeep(MB_ICONEXCLAMATION); }

// The point that stands for the marked square: a carried stone's image lies there, inside
// the square (the home row's left edge is outside the board area, hence 4 pixels in).
LPARAM MarkerPoint() {
  const PIXEL at = SquareOrigin(SQUARE{static_cast<int16_t>(markerCol), markerRow});
  return MAKELPARAM(at.x + (markerRow == 0 ? 4 : 0), at.y + kRowWidth / 2);
}

// The keys take over: the program acts at the marked square.
void KeysPoint(HWND hwnd) {
  keysUsed = true;
  keysLead = true;
  SendMessage(hwnd, WM_MOUSEMOVE, 0, MarkerPoint());
}

void MoveMarker(HWND hwnd, int dCol, int dRow) {
  // The marker starts from the home of the side to move, wherever the pointer rests.
  if (!keysUsed) MarkerToHome();
  markerCol = std::clamp(markerCol + dCol, 0, kLanes - 1);
  markerRow = static_cast<int16_t>(std::clamp(markerRow + dRow, 0, kRows - 1));
  KeysPoint(hwnd);
}

// Squares in the order of the race for the side to move; a home or goal row is one pool,
// visited in its first lane.
bool IsStop(int col, int16_t row) {
  if ((row == 0 || row == kRows - 1) && col != 0) return false;
  if (Carrying()) return MoveValid(windowMatch, static_cast<int16_t>(col), row) == CUR_MOVE;
  return StonesOnSquare(save, static_cast<int16_t>(col), row, save.player) > 0;
}

void Jump(HWND hwnd, int step) {
  if (!PersonToMove()) {
    Beep();
    return;
  }
  constexpr int kCells = kLanes * kRows;
  const bool forward = save.player == 0;
  auto index = [forward](int col, int row) { return (forward ? row : kRows - 1 - row) * kLanes + col; };
  const int home = index(markerCol, markerRow);
  for (int k = 1; k <= kCells; ++k) {
    const int i = ((home + step * k) % kCells + kCells) % kCells;
    const int col = i % kLanes;
    const auto row = static_cast<int16_t>(forward ? i / kLanes : kRows - 1 - i / kLanes);
    if (!IsStop(col, row)) continue;
    markerCol = col;
    markerRow = row;
    KeysPoint(hwnd);
    return;
  }
  Beep();
}

// Space or Enter: a left click on the marked square.
void Act(HWND hwnd) {
  KeysPoint(hwnd);
  SendMessage(hwnd, WM_LBUTTONDOWN, 0, MarkerPoint());
}

void ChooseScale(HWND hwnd, int scale) {
  if (IsFullScreen(hwnd) || IsZoomed(hwnd)) {
    Beep();
    return;
  }
  if (scale > 0) scale = std::clamp(scale, 1, GetLargestScale(hwnd));
  if (scale > 0 && scale == GetWindowScale(hwnd)) {
    Beep();
    return;
  }
  SetWindowScale(hwnd, scale);
  ScaleSetting = scale;
}

}  // namespace

void ResetKeyboardPlay() {
  markerCol = 0;
  markerRow = 0;
  keysUsed = keysLead = false;
  ForgetMarker();
}

int MarkerCol() { return markerCol; }
int MarkerRow() { return markerRow; }

void MarkerToHome() {
  markerCol = 0;
  markerRow = HomeRow(save.player);
}

bool KeyboardKey(HWND hwnd, WPARAM key, LPARAM lParam) {
  if (!HaveFocus) return false;
  if (GetKeyState(VK_CONTROL) < 0) {
    switch (key) {
      case VK_OEM_PLUS:
      case VK_ADD: ChooseScale(hwnd, GetWindowScale(hwnd) + 1); return true;
      case VK_OEM_MINUS:
      case VK_SUBTRACT: ChooseScale(hwnd, std::max(1, GetWindowScale(hwnd) - 1)); return true;
      case '0':
      case VK_NUMPAD0: ChooseScale(hwnd, 0); return true;
      default: return false;
    }
  }
  switch (key) {
    case VK_F11: SetFullScreen(hwnd, IsFullScreen(hwnd) ? FALSE : TRUE); return true;
    case VK_ESCAPE:
      if (!IsFullScreen(hwnd) || Carrying()) return false;
      SetFullScreen(hwnd, FALSE);
      return true;
    case VK_LEFT: MoveMarker(hwnd, 0, -1); return true;
    case VK_RIGHT: MoveMarker(hwnd, 0, 1); return true;
    case VK_UP: MoveMarker(hwnd, -1, 0); return true;
    case VK_DOWN: MoveMarker(hwnd, 1, 0); return true;
    case VK_TAB: Jump(hwnd, GetKeyState(VK_SHIFT) < 0 ? -1 : 1); return true;
    case VK_SPACE:
    case VK_RETURN:
      // A held key acts once: its repeats would lift what it just put down.
      if ((lParam & (1 << 30)) == 0) Act(hwnd);
      return true;
    default: return false;
  }
}

namespace {

void MarkerToPointer(LPARAM lParam) {
  keysLead = false;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  if (OnBoard(x, y)) {
    const SQUARE square = SquareAt(x, y);
    markerCol = square.col;
    markerRow = square.row;
  }
}

}  // namespace

LPARAM MarkerMouseMove(HWND, LPARAM lParam) {
  if (!HaveFocus) return lParam;
  // The program's own moves (after a roll, a repaint, a put-down) follow the marker while
  // the keys lead; one from the queue is the mouse itself.
  if (InSendMessage()) return keysLead ? MarkerPoint() : lParam;
  MarkerToPointer(lParam);
  return lParam;
}

void MarkerMouseButton(HWND hwnd, LPARAM lParam) {
  if (!HaveFocus || !keysLead || InSendMessage()) return;
  // A click where the pointer rests, with no move since the keys led: it acts on the
  // pointer's square, so the cursor is chosen there first.
  MarkerToPointer(lParam);
  SendMessage(hwnd, WM_MOUSEMOVE, 0, lParam);
}

void UpdateMarker(HWND hwnd) {
  if (keysUsed && HaveFocus && PersonToMove()) PaintMarker(hwnd, static_cast<int16_t>(markerCol), markerRow);
  else UnPaintMarker(hwnd);
}
