/*
 * Carries the window's match from turn to turn. RollAndCheck and AfterMove decide whether the side
 * to move can go on; if not, PassTurn hands over, and a win goes to GameWon, which leads to the
 * next game. History, speech, sound and painting are added around the rule functions that work on
 * windowMatch. A computer's turn is posted as a message, so turns do not nest on the stack.
 */
#include "shell/game.h"

#include <cstdio>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/scratch.h"
#include "base/themes.h"
#include "game/moves.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/history.h"
#include "shell/online.h"
#include "shell/speech.h"
#include "shell/turn.h"

MATCH windowMatch;
// An alias into windowMatch: assigning to save replaces the match's own record.
GAME_DATA& save = windowMatch.save;

int16_t RollAndCheck(HWND hwnd) {
  // A network game's dice are the ones both copies draw.
  if (OnlineRollAsked(hwnd)) return 0;
  const int16_t isDouble = RollDice(windowMatch);
  SpeakRoll(save.player);
  HistoryRoll(windowMatch);
  PlaySound(hwnd, FX_DICEROLL);
  PaintDice(hwnd, 1);
  // A double loses the roll even when a stone could move, so CanMove is not asked.
  if (isDouble == 1 || CanMove(windowMatch, save.player) == 0) {
    LoseRoll(hwnd);
    return 0;
  }
  return 1;
}

void LoseRoll(HWND hwnd) {
  SpeakLostRoll(save.player);
  PlaySound(hwnd, FX_DICECLAY);
  std::snprintf(tmpStr, sizeof tmpStr, TR("%s is unable to move!"), save.names[save.player]);
  PauseBox(hwnd, hInstance, tmpStr, 12);
  PassTurn(hwnd);
}

void PassTurn(HWND hwnd) {
  // Recorded before NextTurn moves the record on to the next side.
  HistoryPass(windowMatch);
  const TURN_PASS pass = NextTurn(windowMatch);
  if (pass.returned) InvalidateRect(hwnd, nullptr, FALSE);
  switch (pass.next) {
    case PTYPE_HUMAN:
      if (pass.giveDice) PlaySound(hwnd, FX_GIVEDICE);
      break;
    case PTYPE_COMPUTER: PostMessage(hwnd, WM_COMPUTERTURN, 0, 0); break;
    case PTYPE_CYBORG: PostMessage(hwnd, WM_CYBORGTURN, 0, 0); break;
    default: break;
  }
}

void AfterMove(HWND hwnd) {
  const int16_t p = save.player;
  // Twelve points win, 11 play on. Tested first, so that a won game does not pass the turn.
  if (save.score[p] > 11) {
    GameWon(hwnd, p);
    return;
  }
  PaintDice(hwnd, 0);
  if (CanMove(windowMatch, p) == 0) PassTurn(hwnd);
}

void GameWon(HWND hwnd, int16_t player, bool enterScore) {
  const GAME_END end = EndGame(windowMatch, player, enterScore ? HighScores : nullptr);
  SpeakWin(player);
  HistoryWon(hwnd, end.value);
  if (end.entered >= 0) SaveScores();
  Music.Close();
  if (save.ptype[player] == PTYPE_HUMAN) {
    PlaySound(hwnd, FX_WIN);
    if (ThemeGetsSecondShow(BoardID)) PaintGameOver2(hwnd, player);
    else PaintGameOver1(hwnd, player);
  } else {
    PlaySound(hwnd, FX_BOO);
  }
  std::snprintf(tmpStr, sizeof tmpStr, TR("%s wins the game!\nScore: %ld"), save.names[player],
                static_cast<long>(end.value));
  MessageBox(hwnd, tmpStr, TR("Game Over"), MB_ICONWARNING | MB_TASKMODAL);

  if (end.tournamentWinner >= 0) {
    PlaySound(hwnd, FX_WIN);
    std::snprintf(tmpStr, sizeof tmpStr, TR("%s wins the tournament!"), save.names[end.tournamentWinner]);
    MessageBox(hwnd, tmpStr, TR("End Tournament"), MB_ICONWARNING | MB_TASKMODAL);
  }
  if (end.over) {
    // The 1 arrives as lParam, which wmCOMMAND turns into warning 0: the new game starts without
    // the question.
    PostMessage(hwnd, WM_COMMAND, IDM_NEWGAME, 1);
  } else {
    InitGame(windowMatch, 0);
    // Has to follow InitGame, which draws the personalities anew, and precede HistoryStart, which
    // is handed the opening record.
    KeepChosenExpert();
    HistoryStart(windowMatch);
    UpdateUndoItem();
    InvalidateRect(hwnd, nullptr, FALSE);
    if (save.ptype[0] != PTYPE_HUMAN) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
  }
}

void NewGame(HWND hwnd, HINSTANCE hinst, int16_t warning) {
  if (warning == 1 && MessageBox(hwnd, TR("Current game will be lost.  Proceed?"), TR("Start New Game"),
                                 MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL) != IDOK) {
    return;
  }
  // Whatever still works on the old game is ended before InitGame replaces its record.
  OnlineLeave(hwnd);
  StopComputerTurn(hwnd);
  HistoryLeave(hwnd);
  InitGame(windowMatch, 1);
  UpdateUndoItem();
  InvalidateRect(hwnd, nullptr, FALSE);
  // The box writes into the record InitGame has just set up; HistoryStart comes after it so that
  // it is given the chosen names and sides.
  DoNewGameDialog(hwnd, hinst);
  HistoryStart(windowMatch);
  if (MusicOn == 1) PlayMusic(hwnd, BoardID);
  if (save.ptype[0] != PTYPE_HUMAN) PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
}
