/*
 * Registers the window side of the program, as callbacks and one host object, with the settings,
 * drawing and sound modules. What is registered has static storage, so the addresses handed over
 * stay valid while the program runs.
 */
#include "appstate/globals.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/platform.h"
#include "shell/game.h"
#include "shell/main.h"

namespace {

class WindowSettingsHost : public SettingsHost {
 public:
  void CheckMenuItem(uint16_t id, bool checked) override {
    ::CheckMenuItem(hMainMenu, id, checked ? MF_CHECKED : MF_UNCHECKED);
  }
  bool MainWindowTopLeft(int16_t& x, int16_t& y) override {
    RECT r;
    // Without a window x and y are left as they were.
    if (!IsWindow(hwndMain) || !GetWindowRect(hwndMain, &r)) return false;
    x = static_cast<int16_t>(r.left);
    y = static_cast<int16_t>(r.top);
    return true;
  }
  // Without the :: the name would mean this method, not the setting.
  bool LowResOnly() override { return ::LowResOnly == 1; }
};

WindowSettingsHost settingsHost;

void ShowsPlay(HWND hwnd, int16_t fx) { PlaySound(hwnd, fx); }

void PostNotice(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  ::PostMessage(hwnd, msg, wParam, lParam);
}

}  // namespace

void InstallProgramServices() {
  SetShownGame(&save);
  SetShowSound(ShowsPlay);
  SetSettingsHost(&settingsHost);
  SetMciNotifyPoster(PostNotice);
  SetMciYield(Yield);
  AddEventPumpHook(MciDispatchNotices);
}
