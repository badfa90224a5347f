#include "shell/turn.h"

#include <algorithm>
#include <cstdlib>

#include "ai/ai.h"
#include "ai/expert.h"
#include "appstate/globals.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/replay.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "paint/geometry.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/game.h"
#include "shell/hintjob.h"
#include "shell/history.h"
#include "shell/input.h"
#include "shell/main.h"
#include "shell/marks.h"
#include "shell/speech.h"

namespace {

// The shaking dice: frames and their time; a stone slides 8 pixels a step, 8 ms apart;
// after a put-down the game rests as long as the put-down's sound.
constexpr int kShakeFrames = 10;
constexpr UINT kShakeMs = 20;
constexpr int kSlideStep = 8;
constexpr UINT kSlideMs = 8;
constexpr UINT kRestMs = 800;
constexpr UINT kScoreRestMs = 1000;
// A fast game (Options): the same steps, a quarter of the time, and slides of twice the
// step. Only the showing is shortened; every move is chosen and played as in a normal game.
constexpr UINT kFastDivisor = 4;
constexpr int kFastSlideStep = 16;

// How often a step looks for the Expert's move, searched off the window's thread.
constexpr UINT kSearchPollMs = 10;

UINT Ms(UINT ms) { return FastGame == 1 ? std::max<UINT>(1, ms / kFastDivisor) : ms; }
int SlideStep() { return FastGame == 1 ? kFastSlideStep : kSlideStep; }

enum class Phase { kIdle, kShake, kChoose, kSlide, kRest };

struct Steps {
  Phase phase = Phase::kIdle;
  bool wholeTurn = false;  // a computer side's turn; else one move for a person
  bool outside = false;    // a roll or a move that came from outside the window
  bool held = false;       // a step came while a box was open
  int frame = 0;
  AI_MOVE move{};
  int x = 0, y = 0, ax = 0, ay = 0, sx = 0, sy = 0;
  bool shown = false;  // the sliding stone's picture is on the screen
};

Steps steps;
// A computer turn that arrived while the window lacked the focus waits for it to return.
bool turnWaiting = false;
bool sideOutside[2] = {false, false};
// The Expert's search for the move the steps play next.
ExpertJob search;

// Whether the Expert chooses the move: for a side it plays, and for a person's move for
// them when it is the strength chosen for the game. The three personalities choose as
// they always have, on the window's thread, with their draws in their order.
bool ByExpert() {
  const int16_t p = save.player;
  if (save.personality[p] == AI_EXPERT) return true;
  return !steps.wholeTurn && save.personality[OtherSide(p)] == AI_EXPERT;
}

void Next(HWND hwnd, Phase phase, UINT ms) {
  steps.phase = phase;
  SetTimer(hwnd, kTurnTimer, ms, nullptr);
}

void Finish(HWND hwnd) {
  KillTimer(hwnd, kTurnTimer);
  steps = Steps{};
  search.Drop();
  UpdateUndoItem();
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  SyntheticMouseMove(hwnd);
}

void Choose(HWND hwnd);

// The stone is down: what it did sounds, and the game rests.
void Land(HWND hwnd) {
  const AI_MOVE& move = steps.move;
  const int16_t rc = DropStone(windowMatch, move.dcol, move.drow, 1);
  HistoryMove(windowMatch);
  PaintSquare(hwnd, move.dcol, move.drow);
  PaintSquare(hwnd, 0, move.player == 0 ? 14 : 0);
  SpeakMove(move.player, move.scol, move.srow, move.dcol, move.drow, rc);
  if (steps.wholeTurn || steps.outside)
    OtherSideMoved(hwnd, move.player, move.scol, move.srow, move.dcol, move.drow, rc);
  switch (rc) {
    case PUT_CAPTURED: PlaySound(hwnd, FX_CAPTURE); break;
    case PUT_SCORED: PlaySound(hwnd, FX_SCORE); break;
    default: PlaySound(hwnd, FX_PUTDOWN); break;
  }
  Next(hwnd, Phase::kRest, Ms(rc == PUT_SCORED ? kScoreRestMs : kRestMs));
}

// The chosen stone is lifted and starts its slide from its square to its destination.
void Lift(HWND hwnd) {
  const AI_MOVE& move = steps.move;
  const PIXEL from = SquareOrigin(SQUARE{move.scol, move.srow});
  // A goal is one pool: the stone slides along its own lane into it.
  const bool pool = move.drow == 0 || move.drow == 14;
  const PIXEL to = SquareOrigin(SQUARE{pool ? move.scol : move.dcol, move.drow});
  steps.x = from.x;
  steps.y = from.y;
  steps.ax = std::abs(to.x - from.x);
  steps.ay = std::abs(to.y - from.y);
  steps.sx = to.x >= from.x ? SlideStep() : -SlideStep();
  steps.sy = to.y >= from.y ? SlideStep() : -SlideStep();

  save.HoldX = move.scol;
  save.HoldY = move.srow;
  TakeStone(windowMatch, move.scol, move.srow, move.player);
  PaintSquare(hwnd, move.scol, move.srow);
  if (steps.ax <= 0 && steps.ay <= 0) {
    Land(hwnd);
    return;
  }
  PaintMove(hwnd, move.player, static_cast<int16_t>(steps.x), static_cast<int16_t>(steps.y));
  steps.shown = true;
  Next(hwnd, Phase::kSlide, Ms(kSlideMs));
}

void Slide(HWND hwnd) {
  if (steps.shown) UnPaintMove(hwnd, static_cast<int16_t>(steps.x), static_cast<int16_t>(steps.y));
  steps.shown = false;
  if (steps.ax > 0) {
    steps.ax -= std::abs(steps.sx);
    steps.x += steps.sx;
  }
  if (steps.ay > 0) {
    steps.ay -= std::abs(steps.sy);
    steps.y += steps.sy;
  }
  if (steps.ax <= 0 && steps.ay <= 0) {
    Land(hwnd);
    return;
  }
  PaintMove(hwnd, steps.move.player, static_cast<int16_t>(steps.x), static_cast<int16_t>(steps.y));
  steps.shown = true;
  Next(hwnd, Phase::kSlide, Ms(kSlideMs));
}

// The move is found now, or the Expert's search is started or looked at; false while it
// is still under way (the step comes again).
bool Found(HWND hwnd, bool& found) {
  if (!ByExpert()) {
    found = DoComputerMove(windowMatch, steps.move);
    return true;
  }
  if (!search.Started()) search.Start(windowMatch, EXPERT_TASK::kMove);
  if (!search.Ready()) {
    Next(hwnd, Phase::kChoose, kSearchPollMs);
    return false;
  }
  found = search.Result().hasMove;
  if (found) steps.move = search.Result().move;
  search.Drop();
  return true;
}

void Choose(HWND hwnd) {
  bool found = false;
  if (!Found(hwnd, found)) return;
  if (!found) {
    // With nothing worth playing the turn passes, so that no game waits for a move that
    // never comes. A person's own move for them passes only when no die is left to use.
    if (steps.wholeTurn) PassTurn(hwnd);
    else AfterMove(hwnd);
    Finish(hwnd);
    return;
  }
  Lift(hwnd);
}

// The game has rested after a put-down.
void Rested(HWND hwnd) {
  const int16_t p = save.player;
  if (save.score[p] > 11) {
    KillTimer(hwnd, kTurnTimer);
    steps.phase = Phase::kIdle;
    ClearLastTurn(hwnd);
    GameWon(hwnd, p);
    Finish(hwnd);
    return;
  }
  PaintDice(hwnd, 0);
  if (CanMove(windowMatch, p) == 0) {
    PassTurn(hwnd);
    Finish(hwnd);
    return;
  }
  if (!steps.wholeTurn) {
    Finish(hwnd);
    return;
  }
  Choose(hwnd);
}

void Shake(HWND hwnd) {
  if (steps.frame < kShakeFrames) {
    ++steps.frame;
    ShakeDiceFrame(hwnd);
    Next(hwnd, Phase::kShake, Ms(kShakeMs));
    return;
  }
  PaintDice(hwnd, 0);
  SpeakRoll(save.player);
  if (save.Dice[0] == save.Dice[1] || CanMove(windowMatch, save.player) == 0) {
    KillTimer(hwnd, kTurnTimer);
    steps.phase = Phase::kIdle;
    if (steps.wholeTurn || steps.outside) OtherSideCouldNotMove(hwnd, save.player);
    LoseRoll(hwnd);
    Finish(hwnd);
    return;
  }
  // A side played from outside sends its moves itself.
  if (steps.outside) {
    Finish(hwnd);
    return;
  }
  Choose(hwnd);
}

void Start(bool wholeTurn) {
  steps = Steps{};
  search.Drop();
  steps.wholeTurn = wholeTurn;
  // Undo waits for the computer: it would take back what it is playing.
  EnableMenuItem(hMainMenu, IDM_UNDO, MF_GRAYED);
  EnableMenuItem(hMainMenu, IDM_MOVEFORME, MF_GRAYED);
}

}  // namespace

void wmCOMPUTERTURN(HWND hwnd, WPARAM, LPARAM) {
  if (!HaveFocus) {
    turnWaiting = true;
    return;
  }
  turnWaiting = false;
  // Only a side the computer plays plays here, once; the message may be stale after a new
  // game or a load.
  if (save.ptype[save.player] == PTYPE_HUMAN || ComputerMoving() || sideOutside[save.player]) return;
  ReturnStone(windowMatch);
  Start(true);
  OtherSideStarts(hwnd);
  if (save.Dice[0] != 0 || save.Dice[1] != 0) {
    Choose(hwnd);
    return;
  }
  RollDice(windowMatch);
  HistoryRoll(windowMatch);
  PlaySound(hwnd, FX_DICEROLL);
  Shake(hwnd);
}

void StartMoveForMe(HWND hwnd) {
  Start(false);
  Choose(hwnd);
}

void wmTURNTIMER(HWND hwnd) {
  if (steps.phase == Phase::kIdle) {
    KillTimer(hwnd, kTurnTimer);
    return;
  }
  // A box is open over the window: the step waits for it to close.
  if (!IsWindowEnabled(hwnd)) {
    KillTimer(hwnd, kTurnTimer);
    steps.held = true;
    return;
  }
  switch (steps.phase) {
    case Phase::kShake: Shake(hwnd); break;
    case Phase::kSlide: Slide(hwnd); break;
    case Phase::kRest: Rested(hwnd); break;
    case Phase::kChoose: Choose(hwnd); break;
    case Phase::kIdle: break;
  }
}

void ComputerTurnEnabled(HWND hwnd) {
  if (!steps.held || steps.phase == Phase::kIdle) return;
  steps.held = false;
  SetTimer(hwnd, kTurnTimer, 1, nullptr);
}

void ComputerTurnRepainted() { steps.shown = false; }

bool ComputerMoving() { return steps.phase != Phase::kIdle; }

void ResetComputerTurn() {
  steps = Steps{};
  search.Drop();
  turnWaiting = false;
  sideOutside[0] = sideOutside[1] = false;
}

void DriveSideFromOutside(int16_t side, bool outside) { sideOutside[side == 0 ? 0 : 1] = outside; }

bool SideDrivenFromOutside(int16_t side) { return sideOutside[side == 0 ? 0 : 1]; }

LRESULT wmSIDEROLL(HWND hwnd, WPARAM wParam) {
  const int16_t p = save.player;
  const auto d0 = static_cast<int16_t>(wParam & 0xFF);
  const auto d1 = static_cast<int16_t>((wParam >> 8) & 0xFF);
  const bool rolled = save.Dice[0] != 0 || save.Dice[1] != 0;
  if (!sideOutside[p] || ComputerMoving() || rolled || Winner(save) >= 0 || d0 < 1 || d0 > 6 || d1 < 1 || d1 > 6) {
    return 0;
  }
  ReturnStone(windowMatch);
  Start(false);
  steps.outside = true;
  OtherSideStarts(hwnd);
  TakeRoll(windowMatch, d0, d1);
  HistoryRoll(windowMatch);
  PlaySound(hwnd, FX_DICEROLL);
  Shake(hwnd);
  return 1;
}

LRESULT wmSIDEMOVE(HWND hwnd, WPARAM wParam) {
  const int16_t p = save.player;
  const auto scol = static_cast<int16_t>(wParam & 0xF);
  const auto srow = static_cast<int16_t>((wParam >> 4) & 0xF);
  const auto dcol = static_cast<int16_t>((wParam >> 8) & 0xF);
  const auto drow = static_cast<int16_t>((wParam >> 12) & 0xF);
  if (!sideOutside[p] || ComputerMoving() || Carrying(save) || Winner(save) >= 0) return 0;
  // The move is tried on a copy first: only one the rules offer is played.
  MATCH probe = windowMatch;
  if (ReplayPlay(probe, PLAY{PLAY_MOVE, scol, srow, dcol, drow}) == false) return 0;
  Start(false);
  steps.outside = true;
  steps.move = AI_MOVE{};
  steps.move.player = p;
  steps.move.scol = srow == HomeRow(p) ? 0 : scol;
  steps.move.srow = srow;
  steps.move.dcol = dcol;
  steps.move.drow = drow;
  Lift(hwnd);
  return 1;
}

void StopComputerTurn(HWND hwnd) {
  ClearLastTurn(hwnd);
  if (steps.phase == Phase::kIdle) return;
  if (steps.shown) UnPaintMove(hwnd, static_cast<int16_t>(steps.x), static_cast<int16_t>(steps.y));
  KillTimer(hwnd, kTurnTimer);
  steps = Steps{};
  search.Drop();
}

void ResumeComputerTurn(HWND hwnd) {
  if (turnWaiting) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
  turnWaiting = false;
}

void StartComputerSideToMove(HWND hwnd) {
  if (save.ptype[save.player] != PTYPE_HUMAN) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
}
