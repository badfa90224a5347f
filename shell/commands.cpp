#include "shell/commands.h"

#include <cstdio>
#include <cstring>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/scratch.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "game/undo.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/game.h"
#include "shell/hint.h"
#include "shell/history.h"
#include "shell/input.h"
#include "shell/language.h"
#include "shell/main.h"
#include "shell/marks.h"
#include "shell/online.h"
#include "shell/pagefiles.h"
#include "shell/replaylist.h"
#include "shell/speech.h"
#include "shell/turn.h"

char gameFileName[kPathSize] = "*.sav";
char gameFileTitle[256];
// The file boxes show the filters' names in the player's language.
const char gameFilters[] = TR_NOOP("Wopple? File (*.sav)") "\0*.sav\0" TR_NOOP("All Files (*.*)") "\0*.*\0";

namespace {

constexpr const char* kLostQuestion = TR_NOOP("Current game will be lost.  Proceed?");

bool ChooseFile(HWND hwnd, bool saving) {
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd;
  ofn.lpstrFilter = gameFilters;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = gameFileName;
  ofn.nMaxFile = sizeof gameFileName;
  ofn.lpstrFileTitle = gameFileTitle;
  ofn.nMaxFileTitle = sizeof gameFileTitle;
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_CREATEPROMPT;
  ofn.lpstrDefExt = "sav";
  return (saving ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn)) != FALSE;
}

void Undo(HWND hwnd) {
  // The computer's moves are not taken back while it plays them, nor a network game's.
  if (ComputerMoving() || OnlineGameOn()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if (save.HoldX >= 0 || save.HoldY >= 0) {
    CancelMove(hwnd);
    return;
  }
  // The person's last move goes back together with the computer's moves after it. When
  // the history no longer reaches a person's move nothing is taken back: the computer
  // would only play its turn again with new dice.
  if (UndoReachesPerson()) {
    PopMove(windowMatch);
    while (windowMatch.stackCount > 0 && save.ptype[save.player] == PTYPE_COMPUTER) PopMove(windowMatch);
    HistoryTakeBack(windowMatch);
  }
  UpdateUndoItem();
  OfferMoveForMe();
  SyntheticMouseMove(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void MoveForMe(HWND hwnd) {
  // Before the roll there is nothing to move: the turn must not pass unrolled.
  if ((save.HoldX >= 0 && save.HoldY >= 0) || (save.Dice[0] == 0 && save.Dice[1] == 0) || ComputerMoving() ||
      save.ptype[save.player] != PTYPE_HUMAN || SideDrivenFromOutside(save.player)) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  StartMoveForMe(hwnd);
}

void ChangeTheme(HWND hwnd, int16_t theme) {
  if (LowResOnly == 1) {
    std::snprintf(tmpStr, sizeof tmpStr, "%s",
                  TR("You must use Windows SETUP to switch your\n"
                     "display driver to 256-color mode in order\n"
                     "to use any other board."));
    ErrorBox(tmpStr);
    return;
  }
  if (ChangeBoard(hInstance, hwnd, theme) == 0) {
    ErrorBox(TR("Unable to load specified board!"));
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    return;
  }
  if (MusicOn == 1) PlayMusic(hwnd, BoardID);
}

}  // namespace

bool UndoReachesPerson() {
  for (int16_t depth = 0; depth < windowMatch.stackCount; ++depth) {
    const MOVE_STACK* move = UndoRecord(windowMatch, depth);
    if (move != nullptr && save.ptype[move->player] == PTYPE_HUMAN) return true;
  }
  return false;
}

void UpdateUndoItem() {
  // The other side of a network game has seen the move already: nothing is taken back.
  const bool offer = UndoReachesPerson() && !ComputerMoving() && !OnlineGameOn();
  EnableMenuItem(hMainMenu, IDM_UNDO, offer ? MF_ENABLED : MF_GRAYED);
}

int16_t SaveGame(HWND hwnd) {
  if (!ChooseFile(hwnd, true)) return 0;
  if (WriteSaveGameFile(save, gameFileName) != 1) {
    ErrorBox(TR("Error saving game!"));
    return 0;
  }
  return 1;
}

int16_t LoadGame(HWND hwnd) {
  if (MessageBox(hwnd, TR(kLostQuestion), TR("Load Game"), MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL) != IDOK)
    return 0;
  ClearMoves(windowMatch);
  UpdateUndoItem();
  if (!ChooseFile(hwnd, false)) return 0;
  GAME_DATA loaded;
  if (ReadSaveGameFile(loaded, gameFileName) != 1) {
    ErrorBox(TR("Error loading game!"));
    return 0;
  }
  OnlineLeave(hwnd);
  StopComputerTurn(hwnd);
  HistoryLeave(hwnd);
  save = loaded;
  ChooseExpertFromRecord();
  HistoryStart(windowMatch);
  return 1;
}

void wmCOMMAND(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!HaveFocus) return;
  const WORD id = LOWORD(wParam);
  if (PageFileCommand(hwnd, id)) return;
  switch (id) {
    case IDM_NEWGAME: NewGame(hwnd, hInstance, lParam == 0 ? 1 : 0); break;
    case IDM_LOADGAME:
      // The whole window is drawn again from the loaded record, and a computer side to
      // move starts at once, as after a new game.
      if (LoadGame(hwnd) == 1) {
        InvalidateRect(hwnd, nullptr, FALSE);
        OfferMoveForMe();
        // A game that was saved won ends as a won game does; its score may already have
        // been entered, so it is not entered again.
        const int16_t winner = Winner(save);
        if (winner >= 0) GameWon(hwnd, winner, false);
        else StartComputerSideToMove(hwnd);
      }
      break;
    case IDM_SAVEGAME: SaveGame(hwnd); break;
    case IDM_PLAYONLINE: DoOnlineDialog(hwnd, hInstance); break;
    case IDM_EXPORTRECORD: ExportRecord(hwnd); break;
    case IDM_STATISTICS: ShowStatistics(hwnd); break;
    case IDM_HISTORY: ShowHistoryList(hwnd); break;
    case IDM_EXIT: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case IDM_HIGHSCORES: DoScoreDialog(hwnd, hInstance); break;
    case IDM_SOUNDFX:
      SetSound(SoundOn == 0 ? 1 : 0);
      if (SoundOn == 0) Sound.Close();
      break;
    case IDM_MUSIC:
      SetMusic(MusicOn == 0 ? 1 : 0);
      if (MusicOn == 1) PlayMusic(hwnd, BoardID);
      else Music.Close();
      break;
    case IDM_UNDO: Undo(hwnd); break;
    case IDM_MOVEFORME: MoveForMe(hwnd); break;
    case IDM_HINT: AskHint(hwnd); break;
    case IDM_RULES: WinHelp(hwnd, "WOPPLE.HLP", HELP_INDEX, 0); break;
    case IDM_ABOUT: DoAboutDialog(hwnd, hInstance); break;
    case IDM_CREDITS:
      PlaySound(hwnd, FX_WIN);
      DoCreditsDialog(hwnd, hInstance);
      break;
    case IDM_FASTGAME: SetFastGame(FastGame == 0 ? 1 : 0); break;
    case IDM_SHOWMOVES: ToggleShowMoves(hwnd); break;
    case IDM_SPEECH:
      ToggleSpeech();
      Speak("Speech on");
      break;
    default:
      if (id >= IDM_BOARD0 && id < IDM_BOARD0 + kBoardCount) ChangeTheme(hwnd, static_cast<int16_t>(id - IDM_BOARD0));
      if (id >= IDM_LANGUAGE0 && id <= IDM_LANGUAGE5) ChangeLanguage(hwnd, id - IDM_LANGUAGE0);
      break;
  }
}
