// Screenshots of the drawing on the real window system: every theme in play, the dice
// shaking, both game-over shows (the second on Planes, as a player sees it) and the logo. Run under Xvfb by
// scripts/shots.sh; each picture is taken with ImageMagick's import, and the shows are ended by a key sent with
// xdotool, as a player would end them.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "appstate/globals.h"
#include "appstate/mainwindow.h"
#include "base/random.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/platform.h"

namespace {

GAME_DATA save;
std::string outDir;

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS: HaveFocus = 1; return 0;
    case WM_KILLFOCUS: HaveFocus = 0; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_PAINT: PaintWindow(hwnd); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Handles everything queued, then lets the window system show it.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    PAUSE(40);
  }
}

void Shoot(const char* name) {
  // Waits for the window to be there: import without a window would wait for a click on the
  // screen, for ever.
  const std::string cmd =
      "w=$(timeout 10 xdotool search --sync --name '^Wopple\\?$' | head -1) && [ -n \"$w\" ] && "
      "timeout 20 import -window \"$w\" '" +
      outDir + "/" + name + ".png'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "shots: could not take %s\n", name);
}

// Takes pictures at the given milliseconds from now while the main thread runs a show,
// then ends the show with a key.
std::thread Photographer(std::initializer_list<std::pair<int, const char*>> shots, bool endWithKey) {
  std::vector<std::pair<int, const char*>> list(shots);
  return std::thread([list, endWithKey] {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [at, name] : list) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(at));
      Shoot(name);
    }
    if (endWithKey && std::system("xdotool key space") != 0) std::fprintf(stderr, "shots: xdotool failed\n");
  });
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs a show and reports its length and the processor time it took.
template <typename F>
void Measure(const char* what, F show) {
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  show();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-12s %.2f s, processor %.1f %%\n", what, wall, 100.0 * (CpuSeconds() - cpu) / wall);
}

void Position() {
  std::memset(&save, 0, sizeof save);
  std::strcpy(save.names[0], "Ann");
  std::strcpy(save.names[1], "Computer");
  save.ptype[1] = PTYPE_COMPUTER;
  save.tournament = 1;
  save.games[0] = 2;
  save.games[1] = 1;
  save.squares[0][0].stones[0] = 7;
  save.squares[0][3].stones[0] = 2;
  save.squares[1][5].stones[0] = 1;
  save.squares[2][12].stones[0] = 1;
  save.score[0] = 1;
  save.squares[0][14].stones[1] = 8;
  save.squares[2][9].stones[1] = 2;
  save.squares[1][11].stones[1] = 1;
  save.squares[0][7].stones[1] = 1;
  save.score[1] = 0;
  save.Dice[0] = 3;
  save.Dice[1] = 5;
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  outDir = argv[1];
  GetStartupPathFrom((outDir + "/wopple").c_str());
  HINSTANCE prev = nullptr;
  if (!StartDesktop("wopple-shots", &hInstance, &prev)) return 1;
  SetDisplayScale(2);
  SeedRandom(static_cast<uint32_t>(::time(nullptr)));

  RegisterMainWindowClass(hInstance, MainProc);
  hwndMain = CreateMainWindow(hInstance);
  ShowWindow(hwndMain, SW_SHOWNORMAL);
  BoardID = 1;
  SetShownGame(&save);
  if (InitPaint(hInstance, hwndMain) != 1) return 1;
  Position();
  Settle();

  // Side 0 carries a stone over the middle lane.
  PaintMove(hwndMain, 0, 250, 120);
  Settle();
  Shoot("1-wopple-play");

  ChangeBoard(hInstance, hwndMain, 0);
  save.Dice[0] = 0;
  save.player = 1;
  Settle();
  PaintMove(hwndMain, 1, 455, 215);
  Settle();
  Shoot("2-zek-play");

  // The later themes, each with a stone of one side carried over the board.
  for (int16_t id = 2; id < kBoardCount; ++id) {
    ChangeBoard(hInstance, hwndMain, id);
    save.player = static_cast<int16_t>(id % 2);
    Settle();
    PaintMove(hwndMain, id % 2, 250 + 20 * id, 118);
    Settle();
    Shoot(("2-" + std::string(BoardNames[id]) + "-play").c_str());
  }

  ChangeBoard(hInstance, hwndMain, 1);
  save.player = 1;
  Settle();
  {
    std::thread t = Photographer({{450, "3-dice-shaking"}}, false);
    Measure("dice", [] {
      for (int i = 0; i < 5; ++i) PaintDice(hwndMain, 1);
    });
    t.join();
  }

  std::thread t1 = Photographer({{1500, "4-gameover1"}}, true);
  Measure("gameover1", [] { PaintGameOver1(hwndMain, 0); });
  t1.join();
  Settle();
  Shoot("5-after-gameover1");

  ChangeBoard(hInstance, hwndMain, 3);
  Settle();
  std::thread t2 = Photographer({{800, "6-gameover2-planes-run"}, {2300, "7-gameover2-planes-holes"}}, true);
  Measure("gameover2", [] { PaintGameOver2(hwndMain, 0); });
  t2.join();
  ChangeBoard(hInstance, hwndMain, 5);
  Settle();
  std::thread t2s = Photographer({{2300, "7-gameover2-space-holes"}}, true);
  PaintGameOver2(hwndMain, 0);
  t2s.join();
  ChangeBoard(hInstance, hwndMain, 1);
  Settle();

  std::thread t3 = Photographer({{700, "8-logo"}}, true);
  Measure("logo", [] { PaintZekLogo(hwndMain, hInstance); });
  t3.join();
  Settle();
  Shoot("9-after-logo");

  DeInitPaint();
  StopDesktop();
  return 0;
}
