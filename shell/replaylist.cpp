/*
 * Reads the whole history, shows it in a modal box and opens the picked game in the replay viewer
 * by its code. The box procedure and its caller share one vector, filled before the box opens and
 * cleared after the viewer call. A row number in the box is used directly as an index into that
 * vector, so the list box must keep its lines in the order they were added.
 */
#include "shell/replaylist.h"

#include <cstdio>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/ids.h"
#include "ini/ini.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/viewer.h"

namespace {

std::vector<HISTORY_GAME> listed;  // newest first, as the list shows them

// No selection, an empty list and a row past the vector all give -1; any other result can index
// listed.
int Chosen(HWND dlg) {
  const LRESULT row = SendDlgItemMessage(dlg, IDC_HISTORYLIST, LB_GETCURSEL, 0, 0);
  return row == LB_ERR || row < 0 || static_cast<size_t>(row) >= listed.size() ? -1 : static_cast<int>(row);
}

int HISTORYDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (const HISTORY_GAME& g : listed)
        SendDlgItemMessage(dlg, IDC_HISTORYLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(HistoryListLine(g).c_str()));
      if (!listed.empty()) SendDlgItemMessage(dlg, IDC_HISTORYLIST, LB_SETCURSEL, 0, 0);
      return 1;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      const bool watch = id == IDOK || (id == IDC_HISTORYLIST && HIWORD(wParam) == LBN_DBLCLK);
      if (watch) {
        const int row = Chosen(dlg);
        if (row < 0) MessageBeep(MB_ICONEXCLAMATION);
        else EndDialog(dlg, row + 1);
        return 1;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

std::string HistoryListLine(const HISTORY_GAME& game) {
  const std::string played = game.played.substr(0, 16);
  const char* first = game.sides[0].name.c_str();
  const char* second = game.sides[1].name.c_str();
  char line[512];
  // Any winner other than 0 or 1 counts as unfinished.
  if (game.winner == 0 || game.winner == 1) {
    const HISTORY_SIDE& won = game.sides[game.winner];
    std::snprintf(line, sizeof line, TR("%s  %s - %s  %s won %d to %d, %d turns"), played.c_str(), first, second,
                  won.name.c_str(), won.stones, game.sides[1 - game.winner].stones, game.turns);
  } else {
    std::snprintf(line, sizeof line, TR("%s  %s - %s  unfinished, %d turns"), played.c_str(), first, second,
                  game.turns);
  }
  return line;
}

void ShowHistoryList(HWND hwnd) {
  History history;
  std::string error;
  std::vector<HISTORY_GAME> games;
  if (!history.Open(HistoryPathBeside(SettingsFilePath()), error) || !history.Games(games, error)) {
    MessageBox(hwnd, error.c_str(), TR("History"), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    return;
  }
  history.Close();
  listed.assign(games.rbegin(), games.rend());
  const int chosen = DialogBox(hInstance, "HistoryBox", hwnd, HISTORYDIALOGPROC);
  if (chosen == -1) ErrorBox(TR("History Box Failed!"));
  // The code's text belongs to listed, so the viewer must get it before the clear below.
  if (chosen > 0) OpenReplayCode(hwnd, listed[static_cast<size_t>(chosen - 1)].code.c_str());
  listed.clear();
}
