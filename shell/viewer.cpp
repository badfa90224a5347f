#include "shell/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/ids.h"
#include "game/board.h"
#include "game/replay.h"
#include "game/turns.h"
#include "game/undo.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/game.h"
#include "shell/history.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/main.h"
#include "shell/marks.h"
#include "shell/turn.h"

namespace {

constexpr const char* kLostQuestion = TR_NOOP("Current game will be lost.  Proceed?");
constexpr int kSpeedCount = static_cast<int>(std::size(kReplaySpeeds));
constexpr UINT kSpeedItems[kSpeedCount] = {IDM_REPLAYSPEED1, IDM_REPLAYSPEED2, IDM_REPLAYSPEED4};
constexpr UINT kViewerItems[] = {IDM_REPLAYPLAY, IDM_REPLAYBACK,   IDM_REPLAYFORWARD, IDM_REPLAYSTART,
                                 IDM_REPLAYEND,  IDM_REPLAYSPEED1, IDM_REPLAYSPEED2,  IDM_REPLAYSPEED4,
                                 IDM_REPLAYHERE, IDM_REPLAYCLOSE};
// The game's own items that would change or save the game open before, which is not the
// one shown.
constexpr UINT kGameItems[] = {IDM_SAVEGAME, IDM_UNDO, IDM_MOVEFORME, IDM_HINT, IDM_EXPORTRECORD, IDM_DOWNLOADGAME};

struct Viewer {
  bool open = false;
  MATCH start;
  std::vector<PLAY> plays;
  std::vector<GAME_DATA> shown;  // the record after each step; shown[0] is the start
  std::vector<int> turnAt;       // the turns begun (rolls) in the first n steps
  size_t step = 0;
  bool playing = false;
  int speed = 0;  // into kReplaySpeeds
  std::string line;
  // The game open before, which comes back when the viewer closes.
  bool hadGame = false;
  GAME_DATA gameBefore{};
  std::string lineBefore;
  bool turnHeld = false;    // the computer's steps were stopped at the viewer's opening
  bool turnPosted = false;  // a computer turn was asked for meanwhile
};
Viewer viewer;

void Beep() { MessageBeep(MB_ICONEXCLAMATION); }

std::string Name(const GAME_DATA& g, int16_t side) {
  return std::string(g.names[side], strnlen(g.names[side], sizeof g.names[side]));
}

// Squares as the text record names them: a lane letter and a row, "home" and "goal".
std::string Square(int16_t col, int16_t row, int16_t side) {
  if (row == HomeRow(side)) return TR("home");
  if (row == GoalRow(side)) return TR("goal");
  return std::string(1, static_cast<char>('a' + col)) + std::to_string(row);
}

int16_t Lane(int16_t col, int16_t row) { return row == 0 || row == kRows - 1 ? int16_t{0} : col; }

bool Captured(size_t n) {
  const GAME_DATA& before = viewer.shown[n - 1];
  const GAME_DATA& after = viewer.shown[n];
  const int16_t other = OtherSide(before.player);
  return StonesOnSquare(after, 0, HomeRow(other), other) > StonesOnSquare(before, 0, HomeRow(other), other);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// What the step played, as a whole phrase of the line.
std::string PlayText(size_t n, int16_t side) {
  const PLAY& play = viewer.plays[n - 1];
  switch (play.kind) {
    case PLAY_ROLL:
      if (viewer.shown[n].player == side) return Format(TR("%d %d"), play.a, play.b);
      return Format(play.a == play.b ? TR("%d %d double") : TR("%d %d no move"), play.a, play.b);
    case PLAY_MOVE: {
      const std::string from = Square(play.b == HomeRow(side) ? int16_t{0} : play.a, play.b, side);
      const std::string to = Square(play.c, play.d, side);
      return Format(Captured(n) ? TR("%s-%s captures") : TR("%s-%s"), from.c_str(), to.c_str());
    }
    case PLAY_PASS: return TR("pass");
  }
  return std::string();
}

std::string StepText(size_t n) {
  const int turns = viewer.turnAt.back();
  if (n == 0) return Format(TR("The start: %d turns"), turns);
  const GAME_DATA& before = viewer.shown[n - 1];
  const int16_t side = before.player;
  const std::string name = Name(before, side);
  const std::string play = PlayText(n, side);
  return Format(Winner(viewer.shown[n]) >= 0 ? TR("Turn %d of %d, %s: %s, wins") : TR("Turn %d of %d, %s: %s"),
                viewer.turnAt[n], turns, name.c_str(), play.c_str());
}

void ShowLine(HWND hwnd) {
  viewer.line = StepText(viewer.step);
  if (viewer.playing) viewer.line += "  [" + std::to_string(kReplaySpeeds[viewer.speed]) + "\xD7]";
  PaintStatusLine(hwnd, viewer.line.c_str());
}

// Where the step's stone came from and went, and where a capture sent a stone.
void ShowMarks(HWND hwnd) {
  std::vector<MARKED_SQUARE> marks;
  const size_t n = viewer.step;
  if (n > 0 && viewer.plays[n - 1].kind == PLAY_MOVE) {
    const PLAY& p = viewer.plays[n - 1];
    const int16_t side = viewer.shown[n - 1].player;
    marks.push_back(MARKED_SQUARE{Lane(p.a, p.b), p.b, MARK_FROM});
    marks.push_back(MARKED_SQUARE{Lane(p.c, p.d), p.d, MARK_TO});
    if (Captured(n)) marks.push_back(MARKED_SQUARE{0, HomeRow(OtherSide(side)), MARK_CAPTURED});
  }
  PaintSquareMarks(hwnd, marks.data(), static_cast<int>(marks.size()));
}

void CheckItems() {
  for (int i = 0; i < kSpeedCount; ++i)
    CheckMenuItem(hMainMenu, kSpeedItems[i], i == viewer.speed ? MF_CHECKED : MF_UNCHECKED);
}

void EnableItems(bool viewing) {
  for (UINT id : kViewerItems) EnableMenuItem(hMainMenu, id, viewing ? MF_ENABLED : MF_GRAYED);
  for (UINT id : kGameItems) EnableMenuItem(hMainMenu, id, viewing ? MF_GRAYED : MF_ENABLED);
  if (!viewing) {
    UpdateUndoItem();
    OfferMoveForMe();
  }
}

void Pause(HWND hwnd) {
  viewer.playing = false;
  KillTimer(hwnd, kReplayTimer);
}

UINT StepMs() { return kReplayStepMs / static_cast<UINT>(kReplaySpeeds[viewer.speed]); }

void Play(HWND hwnd) {
  // At the end, playing starts again from the start.
  if (viewer.step >= ReplayStepCount()) ReplayShowStep(hwnd, 0);
  viewer.playing = true;
  SetTimer(hwnd, kReplayTimer, StepMs(), nullptr);
  ShowLine(hwnd);
}

void TogglePlay(HWND hwnd) {
  if (viewer.playing) {
    Pause(hwnd);
    ShowLine(hwnd);
  } else {
    Play(hwnd);
  }
}

void SetSpeed(HWND hwnd, int speed) {
  if (speed < 0 || speed >= kSpeedCount) {
    Beep();
    return;
  }
  viewer.speed = speed;
  CheckItems();
  if (viewer.playing) SetTimer(hwnd, kReplayTimer, StepMs(), nullptr);
  ShowLine(hwnd);
}

void Step(HWND hwnd, int by) {
  if ((by < 0 && viewer.step == 0) || (by > 0 && viewer.step >= ReplayStepCount())) {
    Beep();
    return;
  }
  ReplayShowStep(hwnd, by < 0 ? viewer.step - 1 : viewer.step + 1);
}

void Tick(HWND hwnd) {
  // A box is open over the board: the replay waits for it.
  if (!IsWindowEnabled(hwnd)) return;
  if (viewer.step < ReplayStepCount()) ReplayShowStep(hwnd, viewer.step + 1);
  if (viewer.step >= ReplayStepCount()) {
    Pause(hwnd);
    ShowLine(hwnd);
  }
}

void Key(HWND hwnd, WPARAM key, LPARAM lParam) {
  if (!HaveFocus) return;
  // The window's size keys work as in a game.
  if (GetKeyState(VK_CONTROL) < 0 || key == VK_F11 || (key == VK_ESCAPE && IsFullScreen(hwnd))) {
    KeyboardKey(hwnd, key, lParam);
    return;
  }
  switch (key) {
    case VK_LEFT: Step(hwnd, -1); break;
    case VK_RIGHT: Step(hwnd, 1); break;
    case VK_HOME: ReplayShowStep(hwnd, 0); break;
    case VK_END: ReplayShowStep(hwnd, ReplayStepCount()); break;
    case VK_SPACE:
      if ((lParam & (1 << 30)) == 0) TogglePlay(hwnd);
      break;
    case VK_UP: SetSpeed(hwnd, viewer.speed + 1); break;
    case VK_DOWN: SetSpeed(hwnd, viewer.speed - 1); break;
    case VK_ESCAPE: CloseReplay(hwnd); break;
    default: break;
  }
}

// The viewer's window closes and shows the window's own game again; resume: the game
// open before goes on as it was.
void Leave(HWND hwnd, bool resume) {
  Pause(hwnd);
  viewer.open = false;
  SetShownGame(&save);
  PaintSquareMarks(hwnd, nullptr, 0);
  PaintStatusLine(hwnd, resume ? viewer.lineBefore.c_str() : nullptr);
  EnableItems(false);
  if (resume) UpdateMarks(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  viewer.plays.clear();
  viewer.shown.clear();
  viewer.turnAt.clear();
  viewer.shown.shrink_to_fit();
}

// A command chosen while the viewer is open: true when the viewer took it.
bool Command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!HaveFocus) return true;
  const WORD id = LOWORD(wParam);
  switch (id) {
    case IDM_REPLAYPLAY: TogglePlay(hwnd); return true;
    case IDM_REPLAYBACK: Step(hwnd, -1); return true;
    case IDM_REPLAYFORWARD: Step(hwnd, 1); return true;
    case IDM_REPLAYSTART: ReplayShowStep(hwnd, 0); return true;
    case IDM_REPLAYEND: ReplayShowStep(hwnd, ReplayStepCount()); return true;
    case IDM_REPLAYSPEED1: SetSpeed(hwnd, 0); return true;
    case IDM_REPLAYSPEED2: SetSpeed(hwnd, 1); return true;
    case IDM_REPLAYSPEED4: SetSpeed(hwnd, 2); return true;
    case IDM_REPLAYHERE: ReplayPlayFromHere(hwnd); return true;
    case IDM_REPLAYCLOSE: CloseReplay(hwnd); return true;
    case IDM_NEWGAME:
    case IDM_LOADGAME:
    case IDM_OPENFILE: {
      // The viewer closes first; the command then replaces the game open before as ever.
      const bool had = viewer.hadGame;
      const GAME_DATA before = viewer.gameBefore;
      viewer.hadGame = true;
      CloseReplay(hwnd);
      // Without a game there is nothing to lose, and none to come back to.
      wmCOMMAND(hwnd, wParam, had ? lParam : 1);
      if (!had && std::memcmp(&save, &before, sizeof save) == 0) PostMessage(hwnd, WM_COMMAND, IDM_NEWGAME, 1);
      MarkerToHome();
      UpdateMarker(hwnd);
      return true;
    }
    case IDM_SHOWMOVES:
      // The game's marks and line follow the switch; the viewer's stay.
      wmCOMMAND(hwnd, wParam, lParam);
      if (ShowMoves == 0) viewer.lineBefore.clear();
      ShowMarks(hwnd);
      ShowLine(hwnd);
      return true;
    case IDM_EXIT:
    case IDM_HIGHSCORES:
    case IDM_STATISTICS:
    case IDM_HISTORY:
    case IDM_SOUNDFX:
    case IDM_MUSIC:
    case IDM_FASTGAME:
    case IDM_SPEECH:
    case IDM_RULES:
    case IDM_ABOUT:
    case IDM_CREDITS: return false;
    default:
      if (id >= IDM_BOARD0 && id < IDM_BOARD0 + kBoardCount) return false;
      Beep();
      return true;
  }
}

}  // namespace

bool OpenReplay(HWND hwnd, const DECODED_GAME& game) {
  // A network game's other side cannot be held while the viewer is open.
  if (SideDrivenFromOutside(0) || SideDrivenFromOutside(1)) {
    Beep();
    return false;
  }
  if (!viewer.open) {
    viewer.hadGame = save.names[0][0] != '\0' || save.names[1][0] != '\0';
    viewer.gameBefore = save;
    viewer.lineBefore = StatusLine();
    viewer.turnHeld = false;
    viewer.turnPosted = false;
    if (ComputerMoving()) {
      KillTimer(hwnd, kTurnTimer);
      viewer.turnHeld = true;
    }
    UnPaintMarker(hwnd);
  }
  Pause(hwnd);
  viewer.start = game.start;
  viewer.plays = game.plays;
  viewer.shown.assign(1, game.start.save);
  viewer.turnAt.assign(1, 0);
  MATCH m = game.start;
  for (const PLAY& play : game.plays) {
    if (!ReplayPlay(m, play)) break;
    viewer.shown.push_back(m.save);
    viewer.turnAt.push_back(viewer.turnAt.back() + (play.kind == PLAY_ROLL ? 1 : 0));
  }
  viewer.plays.resize(viewer.shown.size() - 1);
  viewer.open = true;
  EnableItems(true);
  CheckItems();
  ReplayShowStep(hwnd, 0);
  return true;
}

bool OpenReplayCode(HWND hwnd, const char* code) {
  DECODED_GAME game;
  std::string error;
  if (!DecodeGameCode(code != nullptr ? code : "", game, error)) {
    MessageBox(hwnd, error.c_str(), TR("Game Code"), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    return false;
  }
  return OpenReplay(hwnd, game);
}

bool OpenCommandLineGame(HWND hwnd, const char* cmdLine) {
  constexpr char kReplay[] = "--replay ";
  if (cmdLine == nullptr || std::strncmp(cmdLine, kReplay, sizeof kReplay - 1) != 0) return false;
  return OpenReplayCode(hwnd, cmdLine + sizeof kReplay - 1);
}

bool Replaying() { return viewer.open; }

bool ReplayMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!viewer.open) return false;
  result = 0;
  switch (msg) {
    // No marker, and no computer turn resumed: the game open before waits.
    case WM_SETFOCUS: HaveFocus = 1; return true;
    case WM_KILLFOCUS: HaveFocus = 0; return true;
    case WM_KEYDOWN: Key(hwnd, wParam, lParam); return true;
    case WM_MOUSEMOVE:
      SetCursor(HaveFocus ? LoadCursor(nullptr, IDC_ARROW) : cursors[CUR_NO]);
      outBounds = 1;
      return true;
    case WM_LBUTTONDOWN:
      if (HaveFocus) Step(hwnd, 1);
      return true;
    case WM_RBUTTONDOWN:
      if (HaveFocus) Step(hwnd, -1);
      return true;
    case WM_TIMER:
      if (wParam == kReplayTimer) {
        Tick(hwnd);
        return true;
      }
      if (wParam == kTurnTimer) {
        // The computer's next step waits until the viewer closes.
        KillTimer(hwnd, kTurnTimer);
        viewer.turnHeld = true;
        return true;
      }
      return false;
    case WM_COMPUTERTURN:
    case WM_CYBORGTURN: viewer.turnPosted = true; return true;
    // Refused (0): the viewer is not opened while a side is played from outside.
    case WM_SIDEROLL:
    case WM_SIDEMOVE: return true;
    case WM_COMMAND: return Command(hwnd, wParam, lParam);
    default: return false;
  }
}

void ReplayShowStep(HWND hwnd, size_t n) {
  if (!viewer.open) return;
  viewer.step = std::min(n, ReplayStepCount());
  SetShownGame(&viewer.shown[viewer.step]);
  ShowMarks(hwnd);
  ShowLine(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

size_t ReplayStep() { return viewer.step; }
size_t ReplayStepCount() { return viewer.plays.size(); }
bool ReplayPlaying() { return viewer.playing; }
int ReplaySpeed() { return kReplaySpeeds[viewer.speed]; }
const char* ReplayLine() { return viewer.line.c_str(); }

bool ReplayPlayFromHere(HWND hwnd) {
  if (!viewer.open || Winner(viewer.shown[viewer.step]) >= 0) {
    Beep();
    return false;
  }
  if (viewer.hadGame &&
      MessageBox(hwnd, TR(kLostQuestion), TR("Play from here"), MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL) != IDOK) {
    return false;
  }
  const size_t n = viewer.step;
  MATCH here = ReplayTo(viewer.start, viewer.plays, n);
  // The game open before is left as New Game leaves it; its remaining steps are dropped.
  if (viewer.hadGame) {
    StopComputerTurn(hwnd);
    HistoryLeave(hwnd);
  }
  HistoryContinue(viewer.start, viewer.plays, n);
  const bool hadGame = viewer.hadGame;
  Leave(hwnd, false);
  windowMatch = here;
  ClearMoves(windowMatch);
  ClearLastTurn(hwnd);
  UpdateUndoItem();
  OfferMoveForMe();
  MarkerToHome();
  UpdateMarker(hwnd);
  if (MusicOn == 1 && (!hadGame || Music.IsPlaying != 1)) PlayMusic(hwnd, BoardID);
  StartComputerSideToMove(hwnd);
  SyntheticMouseMove(hwnd);
  return true;
}

void CloseReplay(HWND hwnd) {
  if (!viewer.open) return;
  Leave(hwnd, true);
  if (!viewer.hadGame) {
    PostMessage(hwnd, WM_COMMAND, IDM_NEWGAME, 1);
    return;
  }
  if (viewer.turnHeld && ComputerMoving()) SetTimer(hwnd, kTurnTimer, 1, nullptr);
  if (viewer.turnPosted) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
  viewer.turnHeld = viewer.turnPosted = false;
  ResumeComputerTurn(hwnd);
  UpdateMarker(hwnd);
  SyntheticMouseMove(hwnd);
}

void ResetReplay() { viewer = Viewer{}; }
