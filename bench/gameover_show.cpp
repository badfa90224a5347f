// Not a benchmark of speed: the first game-over show on a real window, for
// scripts/measure-game.sh to watch from outside (processor, memory). Prints "show" when the
// show starts; a key or a click on the window ends it, and the program.
// Usage: wopple-gameover-show FOLDER (scratch folder for the settings).
#include <cstdio>
#include <cstring>
#include <string>

#include "appstate/globals.h"
#include "appstate/mainwindow.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/platform.h"

namespace {

GAME_DATA save;

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS: HaveFocus = 1; return 0;
    case WM_KILLFOCUS: HaveFocus = 0; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintWindow(hwnd); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  GetStartupPathFrom((std::string(argv[1]) + "/wopple").c_str());
  HINSTANCE prev = nullptr;
  if (!StartDesktop("wopple-gameover-show", &hInstance, &prev)) return 1;
  RegisterMainWindowClass(hInstance, MainProc);
  hwndMain = CreateMainWindow(hInstance);
  ShowWindow(hwndMain, SW_SHOWNORMAL);
  BoardID = 1;
  if (InitPaint(hInstance, hwndMain) != 1) return 1;
  std::memset(&save, 0, sizeof save);
  SetShownGame(&save);
  std::strcpy(save.names[0], "Ann");
  std::strcpy(save.names[1], "Computer");
  save.squares[0][14].stones[0] = 12;
  save.score[0] = 12;
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  for (int i = 0; i < 5; ++i) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    PAUSE(40);
  }
  std::printf("show\n");
  std::fflush(stdout);
  PaintGameOver1(hwndMain, 0);
  DeInitPaint();
  StopDesktop();
  return 0;
}
