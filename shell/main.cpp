#include "shell/main.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <ctime>

#include "game/services.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "ini/profile.h"
#include "mci/mci.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "appstate/globals.h"
#include "appstate/mainwindow.h"
#include "shell/input.h"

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
  for (const char* piece :
       {"WARNING: The current Windows display driver\n", "does not support at least 256 colors. You must\n",
        "use the Windows SETUP program to choose a driver\n", "that supports 256 or more colors in order to\n",
        "use all of the Wopple boards. Until you do so,\n", "you will only be able to use the low-res board."}) {
    std::strncat(tmpStr, piece, sizeof tmpStr - std::strlen(tmpStr) - 1);
  }
  ErrorBox(tmpStr);
  LowResOnly = 1;
}

// Today's screens are large: every window is enlarged by a whole factor, which the player
// may fix with "Scale" in the settings' "MainWindow" section.
void ChooseScale() {
  GetStartupPath();
  SetDisplayScale(GetPrivateProfileInt("MainWindow", "Scale", 0, SettingsFilePath()));
}

void Paint(HWND hwnd) {
  PaintWindow(hwnd);
  outBounds = 1;
  SyntheticMouseMove(hwnd);
}

void CloseSequence() {
  SaveINI();
  Sound.Close();
  Music.Close();
  WinHelp(hwndMain, "WOPPLE.HLP", HELP_QUIT, 0);
}

}  // namespace

LRESULT MAINWINPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_SETFOCUS:
      HaveFocus = 1;
      ResumeComputerTurn(hwnd);
      return 0;
    case WM_KILLFOCUS:
      HaveFocus = 0;
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_CLOSE:
      CloseSequence();
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMaxSize.x = WindowWidth;
      info->ptMaxSize.y = WindowHeight;
      return 0;
    }
    case WM_KEYDOWN:
      wmKEYDOWN(hwnd, wParam, lParam);
      return 0;
    case WM_COMMAND:
      wmCOMMAND(hwnd, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      wmMOUSEMOVE(hwnd, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      wmLBUTTON(hwnd, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      wmRBUTTON(hwnd, wParam, lParam);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case MM_MCINOTIFY:
      MusicNotify(hwnd, wParam);
      return 0;
    case WM_COMPUTERTURN:
      wmCOMPUTERTURN(hwnd, wParam, lParam);
      return 0;
    case WM_CYBORGTURN:
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int WINMAIN(HINSTANCE hInst, HINSTANCE hPrevInst, const char*, int nShow) {
  hInstance = hInst;
  SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
  InstallProgramServices();
  ColourTest();
  hMainMenu = LoadMenu(hInstance, "MainMenu");
  if (hPrevInst != nullptr) {
    HWND other = FindWindow(kMainWindowClass, kMainWindowTitle);
    if (other != nullptr) BringWindowToTop(other);
    return 0;
  }

  if (RegisterMainWindowClass(hInstance, MAINWINPROC, LoadIcon(hInstance, "aawopple"), "MainMenu") == 0) {
    MessageBox(nullptr, "Error Registering WOPPLE Class", "Error!", MB_OK);
    return 0;
  }

  MainWindowSize(true, &WindowWidth, &WindowHeight);
  ChooseScale();
  hwndMain = CreateMainWindow(hInstance, hMainMenu);
  if (hwndMain == nullptr) {
    MessageBox(nullptr, "Error Creating Main Window", "Error!", MB_OK);
    return 0;
  }

  InitINI();
  if (InitPaint(hInstance, hwndMain) == 0) {
    ErrorBox("Unable to load bitmaps!");
    SendMessage(hwndMain, WM_CLOSE, 0, 0);
    return 0;
  }
  save.names[0][0] = '\0';
  save.names[1][0] = '\0';
  SetWindowPos(hwndMain, HWND_TOP, MainWindowPos.x, MainWindowPos.y, 0, 0, SWP_NOSIZE);
  ShowWindow(hwndMain, nShow);
  DoAboutDialog(hwndMain, hInstance);
  PostMessage(hwndMain, WM_COMMAND, IDM_NEWGAME, 1);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DeInitPaint();
  return static_cast<int>(msg.wParam);
}
