/*
 * Joins the game and settings code to the desktop program: calls made through the GameServices and
 * SettingsHost interfaces arrive at two objects here, which forward them to the global paint,
 * sound, dialog and menu functions. The objects hold no data; they work on shared globals such as
 * hMainMenu, hwndMain and gamesSetUp. InstallProgramServices registers both and connects the sound
 * layer to the message queue. WINMAIN calls it before the menu and the main window exist, so calls
 * that need those handles have to come later.
 */
#include "game/services.h"

#include "appstate/globals.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/input.h"
#include "shell/main.h"

// The game passes these values to the desktop layer unchanged: they must be the layer's own.
static_assert(svc::WM_COMMAND == WM_COMMAND);
static_assert(svc::MB_OKCANCEL == MB_OKCANCEL);
static_assert(svc::MB_ICONQUESTION == MB_ICONQUESTION);
static_assert(svc::MB_ICONWARNING == MB_ICONWARNING);
static_assert(svc::MB_TASKMODAL == MB_TASKMODAL);
static_assert(svc::IDOK == IDOK);

namespace {

class ProgramServices : public GameServices {
 public:
  // The leading :: is needed wherever the method and the global function share a name; without it
  // the call would find this method again and recurse without end.
  void PlaySound(HWND hwnd, int16_t fx) override { ::PlaySound(hwnd, fx); }
  void PlayMusic(HWND hwnd, int16_t board) override { ::PlayMusic(hwnd, board); }
  void CloseMusic() override { Music.Close(); }
  void PaintDice(HWND hwnd, int16_t shake) override { ::PaintDice(hwnd, shake); }
  void PaintGameOver1(HWND hwnd, int16_t winner) override { ::PaintGameOver1(hwnd, winner); }
  void PaintGameOver2(HWND hwnd, int16_t winner) override { ::PaintGameOver2(hwnd, winner); }
  void PaintSquare(HWND hwnd, int16_t col, int16_t row) override { ::PaintSquare(hwnd, col, row); }
  void PaintMove(HWND hwnd, int16_t player, int16_t x, int16_t y) override { ::PaintMove(hwnd, player, x, y); }
  void UnPaintMove(HWND hwnd, int16_t x, int16_t y) override { ::UnPaintMove(hwnd, x, y); }
  void Pause(uint32_t ms) override { PAUSE(ms); }
  void PauseBox(HWND hwnd, HINSTANCE hinst, const char* text, int16_t period) override {
    ::PauseBox(hwnd, hinst, text, static_cast<DWORD>(period));
  }
  void DoNewGameDialog(HWND hwnd, HINSTANCE hinst) override {
    // The count goes up before the box opens, so code that runs while the box is up already sees
    // the new number.
    ++gamesSetUp;
    ::DoNewGameDialog(hwnd, hinst);
  }
  void ErrorBox(const char* text) override { ::ErrorBox(text); }
  void SaveScores() override { ::SaveScores(); }
  int MessageBox(HWND hwnd, const char* text, const char* caption, unsigned style) override {
    return ::MessageBox(hwnd, text, caption, style);
  }
  void PostMessage(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) override {
    ::PostMessage(hwnd, msg, wParam, lParam);
  }
  void InvalidateRect(HWND hwnd) override { ::InvalidateRect(hwnd, nullptr, FALSE); }
  // Offered only while the history reaches a person's move (see UndoReachesPerson).
  void SetUndoItem(bool enabled) override {
    // Enabling only asks: UpdateUndoItem has the last word on whether the item is offered, while
    // disabling grays it at once.
    if (enabled) UpdateUndoItem();
    else EnableMenuItem(hMainMenu, IDM_UNDO, MF_GRAYED);
  }
  HINSTANCE Instance() override { return hInstance; }
  int16_t BoardID() override { return ::BoardID; }
  bool MusicOn() override { return ::MusicOn == 1; }
  HIGH_SCORES* HighScores() override { return ::HighScores; }
};

class WindowSettingsHost : public SettingsHost {
 public:
  void CheckMenuItem(uint16_t id, bool checked) override {
    ::CheckMenuItem(hMainMenu, id, checked ? MF_CHECKED : MF_UNCHECKED);
  }
  // x and y are written only on success; when the window does not exist or its rectangle cannot be
  // read, they keep the caller's values. Positions must fit 16 bits, and may be negative on a
  // monitor left of the main one.
  bool MainWindowTopLeft(int16_t& x, int16_t& y) override {
    RECT r;
    if (!IsWindow(hwndMain) || !GetWindowRect(hwndMain, &r)) return false;
    x = static_cast<int16_t>(r.left);
    y = static_cast<int16_t>(r.top);
    return true;
  }
  bool LowResOnly() override { return ::LowResOnly == 1; }
};

// Static storage keeps both objects alive for the whole run, so the pointers handed over in
// InstallProgramServices stay valid.
ProgramServices services;
WindowSettingsHost settingsHost;

// Queues the notice instead of handling it inside the sound layer's own call; MAINWINPROC receives
// it later from the message loop.
void PostNotice(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  ::PostMessage(hwnd, msg, wParam, lParam);
}

}  // namespace

void InstallProgramServices() {
  SetServices(&services);
  SetSettingsHost(&settingsHost);
  SetMciNotifyPoster(PostNotice);
  SetMciYield(Yield);
  AddEventPumpHook(MciDispatchNotices);
}
