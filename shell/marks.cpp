#include "shell/marks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/i18n.h"
#include "game/board.h"
#include "game/record.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "shell/game.h"
#include "shell/hint.h"
#include "shell/turn.h"

namespace {

std::vector<MARKED_SQUARE> lastTurn;
// The last capture told in the status line: while the line still tells it, it stays.
std::string captureNews;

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
  // Drawn after the destinations: the last turn's marks stay readable under them.
  wanted.insert(wanted.begin(), lastTurn.begin(), lastTurn.end());
  // The hint's last: its squares stay readable under the destinations.
  AddHintMarks(hwnd, wanted);
  PaintSquareMarks(hwnd, wanted.data(), static_cast<int>(wanted.size()));
}

void ResetMarks() {
  lastTurn.clear();
  ForgetSquareMarks();
}

void OtherSideStarts(HWND hwnd) { ClearLastTurn(hwnd); }

void OtherSideMoved(HWND hwnd, int16_t player, int16_t scol, int16_t srow, int16_t dcol, int16_t drow, int16_t put) {
  if (ShowMoves != 1) return;
  const int16_t other = player == 0 ? 1 : 0;
  // A home or a goal is one pool, shown in the first lane.
  auto lane = [](int16_t col, int16_t row) { return row == 0 || row == kRows - 1 ? int16_t{0} : col; };
  lastTurn.push_back(MARKED_SQUARE{lane(scol, srow), srow, MARK_FROM});
  lastTurn.push_back(MARKED_SQUARE{lane(dcol, drow), drow, MARK_TO});
  char text[128];
  const char* name = save.names[player];
  if (put == PUT_CAPTURED) {
    lastTurn.push_back(MARKED_SQUARE{0, HomeRow(other), MARK_CAPTURED});
    std::snprintf(
        text, sizeof text,
        save.ptype[other] == PTYPE_HUMAN ? TR("%s captured your stone on row %d") : TR("%s captured a stone on row %d"),
        name, drow);
  } else if (put == PUT_SCORED) {
    std::snprintf(text, sizeof text, TR("%s brought a stone into its goal from row %d"), name, srow);
  } else {
    std::snprintf(text, sizeof text, TR("%s moved from row %d to row %d"), name, srow, drow);
  }
  // A capture earlier in the turn stays the news.
  const bool captureShown = !captureNews.empty() && captureNews == StatusLine();
  if (put == PUT_CAPTURED) captureNews = text;
  if (put == PUT_CAPTURED || !captureShown) PaintStatusLine(hwnd, text);
  UpdateMarks(hwnd);
}

void OtherSideCouldNotMove(HWND hwnd, int16_t player) {
  if (ShowMoves != 1) return;
  char text[128];
  std::snprintf(text, sizeof text, TR("%s could not move"), save.names[player]);
  PaintStatusLine(hwnd, text);
}

void ClearLastTurn(HWND hwnd) {
  lastTurn.clear();
  PaintStatusLine(hwnd, HintLine());
  UpdateMarks(hwnd);
}

void ToggleShowMoves(HWND hwnd) {
  SetShowMoves(ShowMoves == 0 ? 1 : 0);
  if (ShowMoves == 0) {
    lastTurn.clear();
    PaintStatusLine(hwnd, HintLine());
  }
  UpdateMarks(hwnd);
}
