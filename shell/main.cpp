#include "shell/main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "appstate/globals.h"
#include "appstate/mainwindow.h"
#include "base/i18n.h"
#include "base/random.h"
#include "base/scratch.h"
#include "ini/ini.h"
#include "ini/profile.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/game.h"
#include "shell/hint.h"
#include "shell/hintjob.h"
#include "shell/history.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/language.h"
#include "shell/marks.h"
#include "shell/online.h"
#include "shell/pagefiles.h"
#include "shell/turn.h"
#include "shell/viewer.h"

HMENU hMainMenu = nullptr;
int WindowWidth = 0;
int WindowHeight = 0;

namespace {

void ColourTest() {
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  if (bits >= 8) return;
  tmpStr[0] = '\0';
  std::strncat(tmpStr,
               TR("WARNING: The current Windows display driver\n"
                  "does not support at least 256 colors. You must\n"
                  "use the Windows SETUP program to choose a driver\n"
                  "that supports 256 or more colors in order to\n"
                  "use all of the Wopple boards. Until you do so,\n"
                  "you will only be able to use the low-res board."),
               sizeof tmpStr - std::strlen(tmpStr) - 1);
  ErrorBox(tmpStr);
  LowResOnly = 1;
}

// Today's screens are large: every window is enlarged by a whole factor, which the player
// may fix with "Scale" in the settings' "MainWindow" section. A factor too large for the
// screen is cut to the largest at which the main window still fits.
void ChooseScale() {
  GetStartupPath();
  const int saved = GetPrivateProfileInt("MainWindow", "Scale", 0, SettingsFilePath());
  SetDisplayScale(saved > 0 ? std::min(saved, LargestDisplayScale(WindowWidth, WindowHeight)) : 0);
}

void Paint(HWND hwnd) {
  PaintWindow(hwnd);
  ComputerTurnRepainted();
  outBounds = 1;
  SyntheticMouseMove(hwnd);
}

void CloseSequence(HWND hwnd) {
  // The window's own place is saved, not the full screen's.
  if (IsFullScreen(hwnd)) SetFullScreen(hwnd, FALSE);
  OnlineLeave(hwnd);
  HistoryLeave(hwnd, true);
  SaveINI();
  Sound.Close();
  Music.Close();
  WinHelp(hwndMain, "WOPPLE.HLP", HELP_QUIT, 0);
}

}  // namespace

LRESULT MAINWINPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The replay viewer takes the input first: nothing else changes what it shows.
  if (LRESULT taken = 0; ReplayMessage(hwnd, msg, wParam, lParam, taken)) return taken;
  switch (msg) {
    case WM_CREATE: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SETFOCUS:
      HaveFocus = 1;
      UpdateMarker(hwnd);
      ResumeComputerTurn(hwnd);
      return 0;
    case WM_KILLFOCUS:
      HaveFocus = 0;
      UpdateMarker(hwnd);
      return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_CLOSE: CloseSequence(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    // The program may be ended with no close (a page's tab): what the close writes, now.
    case WM_ENDSESSION:
      if (wParam != 0) SaveINI();
      return 0;
    case WM_ERASEBKGND: return 1;
    // The frame dragged to another factor: kept for the next start, as the size keys' is.
    case WM_EXITSIZEMOVE: ScaleSetting = GetWindowScale(hwnd); return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMaxSize.x = WindowWidth;
      info->ptMaxSize.y = WindowHeight;
      return 0;
    }
    case WM_KEYDOWN:
      // Ours: H asks the Expert for a hint.
      if (wParam == 'H' && HaveFocus && GetKeyState(VK_CONTROL) >= 0) AskHint(hwnd);
      else if (!KeyboardKey(hwnd, wParam, lParam)) wmKEYDOWN(hwnd, wParam, lParam);
      return 0;
    case WM_COMMAND:
      wmCOMMAND(hwnd, wParam, lParam);
      // A game begun or loaded: the keys start from the home of the side to move.
      if (LOWORD(wParam) == IDM_NEWGAME || LOWORD(wParam) == IDM_LOADGAME) {
        MarkerToHome();
        UpdateMarker(hwnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      wmMOUSEMOVE(hwnd, wParam, MarkerMouseMove(hwnd, lParam));
      UpdateMarker(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      MarkerMouseButton(hwnd, lParam);
      wmLBUTTON(hwnd, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      MarkerMouseButton(hwnd, lParam);
      wmRBUTTON(hwnd, wParam, lParam);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case MM_MCINOTIFY: MusicNotify(hwnd, wParam); return 0;
    // A side of the third type is played by the computer, with its personality, until
    // something else plays it.
    case WM_COMPUTERTURN:
    case WM_CYBORGTURN:
      UpdateMarker(hwnd);
      wmCOMPUTERTURN(hwnd, wParam, lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kTurnTimer) wmTURNTIMER(hwnd);
      else if (wParam == kHintTimer) wmHINTTIMER(hwnd);
      else if (wParam == kOnlineTimer) wmONLINETIMER(hwnd);
      return 0;
    case WM_SIDEROLL: return wmSIDEROLL(hwnd, wParam);
    case WM_SIDEMOVE: return wmSIDEMOVE(hwnd, wParam);
    case WM_ENABLE:
      if (wParam != 0) ComputerTurnEnabled(hwnd);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int WINMAIN(HINSTANCE hInst, HINSTANCE hPrevInst, const char* cmdLine, int nShow) {
  hInstance = hInst;
  ResetKeyboardPlay();
  ResetMarks();
  ResetComputerTurn();
  ResetHint();
  ResetReplay();
  ResetHistoryKeeping();
  SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
  InstallProgramServices();
  ChooseStartLanguage();
  ColourTest();
  hMainMenu = LoadMenu(hInstance, "MainMenu");
  // A theme can be chosen when its pictures are in the program.
  for (int16_t id = 1; id < kBoardCount; ++id)
    EnableMenuItem(hMainMenu, IDM_BOARD0 + id, ThemePresent(hInstance, id) == 1 ? MF_ENABLED : MF_GRAYED);
  if (hPrevInst != nullptr) {
    HWND other = FindWindow(kMainWindowClass, kMainWindowTitle);
    if (other != nullptr) BringWindowToTop(other);
    return 0;
  }

  if (RegisterMainWindowClass(hInstance, MAINWINPROC, LoadIcon(hInstance, "aawopple"), "MainMenu") == 0) {
    MessageBox(nullptr, TR("Error Registering WOPPLE Class"), TR("Error!"), MB_OK);
    return 0;
  }

  MainWindowSize(true, &WindowWidth, &WindowHeight);
  ChooseScale();
  hwndMain = CreateMainWindow(hInstance, hMainMenu);
  if (hwndMain == nullptr) {
    MessageBox(nullptr, TR("Error Creating Main Window"), TR("Error!"), MB_OK);
    return 0;
  }

  PageFirstStartDefaults();
  InitINI();
  if (InitPaint(hInstance, hwndMain) == 0) {
    ErrorBox(TR("Unable to load bitmaps!"));
    SendMessage(hwndMain, WM_CLOSE, 0, 0);
    return 0;
  }
  save.names[0][0] = '\0';
  save.names[1][0] = '\0';
  SetWindowPos(hwndMain, HWND_TOP, MainWindowPos.x, MainWindowPos.y, 0, 0, SWP_NOSIZE);
  ShowWindow(hwndMain, nShow);
  // The board reaches the screen before the About box is built over it.
  MSG first;
  while (PeekMessage(&first, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&first);
    DispatchMessage(&first);
  }
  DoAboutDialog(hwndMain, hInstance);
  // A game to watch opens over the page's game in progress, which waits for the viewer.
  const bool resumed = PageResumeGame(hwndMain);
  if (!OpenCommandLineGame(hwndMain, cmdLine) && !OnlineCommandLine(hwndMain, cmdLine) && !resumed) {
    PostMessage(hwndMain, WM_COMMAND, IDM_NEWGAME, 1);
  }

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    PageKeepGame();
  }
  // The Expert's searches still under way are dropped; their threads end with the program.
  ResetHint();
  ResetComputerTurn();
  WaitForExpertJobs();
  DeInitPaint();
  return static_cast<int>(msg.wParam);
}
