/*
 * Opens the program's modal boxes and handles their messages. A function such as DoAboutDialog
 * hands a template name and a procedure to Open, which comes back only after the procedure has
 * called EndDialog. The procedures pass no result back but work on shared state: tmpStr and
 * pauseTicks for the pause box, save and HighScores for the New Game and score boxes. The choice
 * of the Expert is held beside the record, in expertSide, and KeepChosenExpert copies it in again
 * after a game is set up.
 */
#include "shell/dialogs.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/scratch.h"
#include "game/record.h"
#include "ini/ini.h"
#include "platform/platform.h"
#include "shell/game.h"

const char* const PlayerTypes[3] = {TR_NOOP("Human"), TR_NOOP("Computer"), TR_NOOP("Cyborg")};
const char* const kExpertEntry = TR_NOOP("Expert");

namespace {

// The index of the Expert's entry in the New Game box's lists.
constexpr LRESULT kExpertIndex = 2;
// By side. It is kept apart from the record, so a tournament's next game can be given the same
// Experts.
bool expertSide[2] = {false, false};

DWORD pauseTicks;
uint16_t frames;
int iconLeft, iconTop;
HICON arrhicon[7];

constexpr UINT_PTR kTimer = 1;
constexpr int kNameLength = 10;  // characters of a player's name that the game keeps

// DialogBox returns -1 when the box could not be created; the failure text, passed in
// untranslated, is then translated and shown.
void Open(HWND hwnd, HINSTANCE hinst, const char* name, DLGPROC procedure, const char* failure) {
  FARPROC proc = MakeProcInstance(procedure, hinst);
  if (proc == nullptr || DialogBox(hinst, name, hwnd, proc) == -1) ErrorBox(TR(failure));
  FreeProcInstance(proc);
}

}  // namespace

void ErrorBox(const char* error_message) {
  MessageBox(nullptr, error_message, nullptr, MB_ICONSTOP | MB_OK | MB_SYSTEMMODAL);
}

void PauseBox(HWND hwnd, HINSTANCE hinst, const char* message, DWORD period) {
  pauseTicks = period;
  // The box takes its text from tmpStr when it opens. A caller may have formatted the message
  // there already, and snprintf from a buffer onto itself is undefined, so that copy is skipped.
  if (message != tmpStr) std::snprintf(tmpStr, sizeof tmpStr, "%s", message);
  Open(hwnd, hinst, "PauseBox", PAUSEDIALOGPROC, TR_NOOP("PauseBox Failed!"));
}

void DoAboutDialog(HWND hwnd, HINSTANCE hinst) {
  Open(hwnd, hinst, "AboutBox", ABOUTDIALOGPROC, TR_NOOP("About Box Failed!"));
}

void DoCreditsDialog(HWND hwnd, HINSTANCE hinst) {
  Open(hwnd, hinst, "CreditsBox", CREDITSDIALOGPROC, TR_NOOP("Credits Box Failed!"));
}

void DoNewGameDialog(HWND hwnd, HINSTANCE hinst) {
  Open(hwnd, hinst, "NewGameBox", NEWGAMEDIALOGPROC, TR_NOOP("NewGame Box Failed!"));
}

void DoScoreDialog(HWND hwnd, HINSTANCE hinst) {
  Open(hwnd, hinst, "HighScoreBox", SCOREDIALOGPROC, TR_NOOP("Unable to display high scores."));
}

// Keys, clicks and the cancel command only set the count to zero; the next timer tick closes the
// box, so EndDialog is called in one place.
int PAUSEDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetTimer(dlg, kTimer, 100, nullptr);
      SetDlgItemText(dlg, IDC_PAUSETEXT, tmpStr);
      return 1;
    case WM_TIMER:
      // The box closes one tick after the count reaches zero: a period of 12 takes 12 ticks of 100
      // ms to count down and ends on the 13th, after about 1.3 seconds.
      if (pauseTicks > 0) --pauseTicks;
      else EndDialog(dlg, 1);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_SPACE) pauseTicks = 0;
      break;
    case WM_COMMAND:
      // The dialog manager turns Escape into the cancel command before the box sees the key.
      if (LOWORD(wParam) == IDCANCEL) pauseTicks = 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: pauseTicks = 0; break;
    case WM_DESTROY: KillTimer(dlg, kTimer); break;
    default: break;
  }
  return 0;
}

int ABOUTDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      // The blank at index 6 is the digit's place, giving anicon0 to anicon6; the eighth byte is
      // the terminator.
      char name[8] = "anicon ";
      for (int i = 0; i < 7; ++i) {
        name[6] = static_cast<char>('0' + i);
        arrhicon[i] = LoadIcon(hInstance, name);
      }
      frames = 0;
      SetTimer(dlg, kTimer, 140, nullptr);
      RECT client;
      GetClientRect(dlg, &client);
      iconLeft = (client.right - client.left) / 2 - 16;
      iconTop = 10;
      return 1;
    }
    case WM_TIMER: {
      frames = static_cast<uint16_t>((frames + 1) % 7);
      const RECT r{iconLeft, iconTop, iconLeft + 32, iconTop + 32};
      // Erased first: the frames' transparent surrounds differ, and the last pose must
      // not show around the next.
      InvalidateRect(dlg, &r, TRUE);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(dlg, &ps);
      if (arrhicon[frames] != nullptr) DrawIcon(hdc, iconLeft, iconTop, arrhicon[frames]);
      EndPaint(dlg, &ps);
      return 0;
    }
    case WM_COMMAND:
      // Escape and the title bar's close button arrive as the cancel command: they close
      // the box as OK does.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, 1);
        return 0;
      }
      return 1;
    case WM_DESTROY:
      KillTimer(dlg, kTimer);
      for (HICON& icon : arrhicon) {
        if (icon != nullptr) DestroyIcon(icon);
        icon = nullptr;
      }
      return 0;
    default: return 0;
  }
}

int CREDITSDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg == WM_COMMAND) {
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
      EndDialog(dlg, 1);
      return 0;
    }
    return 1;
  }
  return 0;
}

// Edits the record in place and closes on OK alone: the cancel command matches no branch and
// leaves the box open.
int NEWGAMEDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    CheckDlgButton(dlg, IDC_TOURNAMENT, BST_UNCHECKED);
    SetDlgItemText(dlg, IDC_NAME1, save.names[0]);
    SetDlgItemText(dlg, IDC_NAME2, save.names[1]);
    // A name keeps 10 characters: the boxes take no more.
    SendDlgItemMessage(dlg, 101, EM_LIMITTEXT, kNameLength, 0);
    SendDlgItemMessage(dlg, 103, EM_LIMITTEXT, kNameLength, 0);
    // The order of the entries matters: OK reads back only the index, taking 0 and 1 as
    // PLAYER_TYPES values and 2 as kExpertIndex.
    for (int list : {IDC_TYPE1, IDC_TYPE2}) {
      for (int type = PTYPE_HUMAN; type <= PTYPE_COMPUTER; ++type) {
        SendDlgItemMessage(dlg, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TR(PlayerTypes[type])));
      }
      SendDlgItemMessage(dlg, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TR(kExpertEntry)));
    }
    SendDlgItemMessage(dlg, IDC_TYPE1, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(TR(PlayerTypes[PTYPE_HUMAN])));
    SendDlgItemMessage(dlg, IDC_TYPE2, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(TR(PlayerTypes[PTYPE_COMPUTER])));
    return 1;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    if (IsDlgButtonChecked(dlg, IDC_TOURNAMENT) == BST_CHECKED) save.tournament = 1;
    const int lists[2] = {IDC_TYPE1, IDC_TYPE2};
    const int edits[2] = {IDC_NAME1, IDC_NAME2};
    for (int p = 0; p < 2; ++p) {
      const LRESULT sel = SendDlgItemMessage(dlg, lists[p], CB_GETCURSEL, 0, 0);
      // Set for either outcome, so an Expert chosen for an earlier game is forgotten. Index 2 has
      // to be caught before the cast below, which would make it the third player type.
      expertSide[p] = sel == kExpertIndex;
      if (sel == kExpertIndex) save.ptype[p] = PTYPE_COMPUTER;
      else if (sel != CB_ERR) save.ptype[p] = static_cast<PLAYER_TYPES>(sel);
      GetDlgItemText(dlg, edits[p], save.names[p], kNameLength + 1);
    }
    KeepChosenExpert();
    EndDialog(dlg, 1);
  }
  return 0;
}

// Sides without the Expert are left as they are. This must follow whatever draws the
// personalities, or the choice would be overwritten.
void KeepChosenExpert() {
  for (int p = 0; p < 2; ++p)
    if (expertSide[p]) save.personality[p] = AI_EXPERT;
}

// Both flags are assigned, replacing what an earlier New Game box left, so save must already hold
// the loaded game.
void ChooseExpertFromRecord() {
  for (int p = 0; p < 2; ++p) expertSide[p] = save.ptype[p] != PTYPE_HUMAN && save.personality[p] == AI_EXPERT;
}

int SCOREDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    for (int i = 0; i < 3; ++i) {
      SetDlgItemText(dlg, IDC_SCORENAME0 + i, HighScores[i].name);
      std::snprintf(tmpStr, sizeof tmpStr, "%06ld", static_cast<long>(HighScores[i].score));
      SetDlgItemText(dlg, IDC_SCOREVALUE0 + i, tmpStr);
    }
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  if (LOWORD(wParam) == IDOK) {
    EndDialog(dlg, 1);
  } else if (LOWORD(wParam) == IDCANCEL) {
    // Escape shares the Clear button's id; only the button itself clears the table.
    if (lParam != 0) {
      // The reset rows are saved at once and the box closes without redrawing them, so they are
      // seen at its next opening.
      for (HIGH_SCORES& row : HighScores) {
        std::snprintf(row.name, sizeof row.name, "Kilroy");
        row.score = 100;
      }
      SaveScores();
    }
    EndDialog(dlg, 1);
  }
  return 0;
}
