#include "shell/pagefiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <unistd.h>

#include <cstring>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "base/ids.h"
#include "base/themes.h"
#include "game/record.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "game/undo.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/game.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/turn.h"

// The browser saves the file as a download (its own dialog, where the player has one).
// clang-format off
EM_JS(void, wopple_offer_download, (const char* path, const char* name), {
  var data = FS.readFile(UTF8ToString(path));
  var url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
  var a = document.createElement('a');
  a.href = url;
  a.download = UTF8ToString(name);
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});
// clang-format on

// The browser's own file picker; the chosen file is copied into the page's memory and its
// path written to out. 0 when nothing was chosen. The program waits meanwhile, as in a box.
// clang-format off
EM_ASYNC_JS(int, wopple_pick_file, (char* out, int size), {
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = '.sav,.SAV,application/octet-stream';
  input.style.display = 'none';
  document.body.appendChild(input);
  var file = await new Promise(function(resolve) {
    var done = function(f) { window.removeEventListener('focus', back); resolve(f); };
    input.addEventListener('change', function() { done(input.files && input.files[0] || null); });
    input.addEventListener('cancel', function() { done(null); });
    // A browser without the cancel event: the page has its focus back and nothing came.
    var back = function() { setTimeout(function() { if (!input.files || !input.files.length) done(null); }, 2000); };
    window.addEventListener('focus', back);
    input.click();
  });
  input.remove();
  if (!file) return 0;
  try {
    var bytes = new Uint8Array(await file.arrayBuffer());
    var path = '/tmp/opened.sav';
    FS.writeFile(path, bytes);
    stringToUTF8(path, out, size);
    return 1;
  } catch (e) {
    console.warn('Wopple?: the chosen file could not be read: ' + e);
    return 0;
  }
});
// clang-format on

namespace {

// In the page's storage beside the settings; web/pre.js knows the name.
constexpr const char* kResumeFile = "/save/wopple/RESUME.SAV";
constexpr const char* kDownloadFile = "/tmp/download.sav";
constexpr const char* kHeader = "Wopple? Save Game File";

GAME_DATA kept{};
bool keptValid = false;

bool GameSetUp() { return std::strncmp(save.header, kHeader, std::strlen(kHeader)) == 0; }
bool GameOver() { return save.score[0] > 11 || save.score[1] > 11; }

// After a load: drawn again, the menu and the marker as after Load Game, and a computer
// side to move starts.
void Loaded(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  OfferMoveForMe();
  UpdateUndoItem();
  MarkerToHome();
  const int16_t winner = Winner(save);
  if (winner >= 0) GameWon(hwnd, winner, false);
  else StartComputerSideToMove(hwnd);
  UpdateMarker(hwnd);
}

// The file's name for the download: the name last chosen in the game's own file boxes.
const char* DownloadName() {
  const char* name = gameFileName;
  for (const char* c = gameFileName; *c != '\0'; ++c)
    if (*c == '/' || *c == '\\') name = c + 1;
  return std::strchr(name, '*') == nullptr && name[0] != '\0' ? name : "wopple.sav";
}

}  // namespace

bool PageFileCommand(HWND hwnd, WORD id) {
  if (id == IDM_DOWNLOADGAME) {
    if (WriteSaveGameFile(save, kDownloadFile) != 1) ErrorBox(TR("Error saving game!"));
    else wopple_offer_download(kDownloadFile, DownloadName());
    return true;
  }
  if (id != IDM_OPENFILE) return false;
  if (MessageBox(hwnd, TR("Current game will be lost.  Proceed?"), TR("Load Game"),
                 MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL) != IDOK)
    return true;
  ClearMoves(windowMatch);
  UpdateUndoItem();
  char path[64];
  if (wopple_pick_file(path, sizeof path) == 0) return true;
  GAME_DATA loaded;
  if (ReadSaveGameFile(loaded, path) != 1) {
    ErrorBox(TR("Error loading game!"));
    return true;
  }
  StopComputerTurn(hwnd);
  save = loaded;
  Loaded(hwnd);
  return true;
}

void PageKeepGame() {
  if (!GameSetUp()) return;
  if (GameOver()) {
    if (keptValid || ::access(kResumeFile, F_OK) == 0) ::unlink(kResumeFile);
    keptValid = false;
    return;
  }
  if (keptValid && std::memcmp(&kept, &save, sizeof save) == 0) return;
  if (WriteSaveGameFile(save, kResumeFile) != 1) return;
  kept = save;
  keptValid = true;
}

bool PageResumeGame(HWND hwnd) {
  if (::access(kResumeFile, F_OK) != 0) return false;
  GAME_DATA loaded;
  if (ReadSaveGameFile(loaded, kResumeFile) != 1) return false;
  const GAME_DATA before = save;
  save = loaded;
  if (!GameSetUp() || GameOver()) {
    save = before;
    return false;
  }
  ClearMoves(windowMatch);
  UpdateUndoItem();
  kept = save;
  keptValid = true;
  if (MusicOn == 1) PlayMusic(hwnd, BoardID);
  Loaded(hwnd);
  return true;
}

extern "C" int wopple_page_prefers();  // web/library.js

void PageFirstStartDefaults() {
  const int prefers = wopple_page_prefers();
  SetFirstStartDefaults((prefers & 1) != 0 ? kHighContrastBoard : kFirstRunBoard, (prefers & 2) != 0);
}

#else

void PageFirstStartDefaults() {}
bool PageFileCommand(HWND, WORD) { return false; }
void PageKeepGame() {}
bool PageResumeGame(HWND) { return false; }

#endif
