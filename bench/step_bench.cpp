// One step of a carried stone on the headless desktop: UnPaintMove at the old place and
// PaintMove at the new (two 32 x 32 block copies, a stone laid, two transfers into the
// window's framebuffer), against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "appstate/globals.h"
#include "appstate/mainwindow.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/headless/desktop.h"
#include "platform/platform.h"

namespace {

GAME_DATA save;

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    PaintBoard(ps.hdc, 1);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_CarriedStoneStep(benchmark::State& state) {
  HeadlessDesktop desk{1280, 1024, 1};
  const std::string folder = std::filesystem::temp_directory_path() / ("step-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  GetStartupPathFrom((folder + "/wopple").c_str());
  std::memset(&save, 0, sizeof save);
  SetShownGame(&save);
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  BoardID = 1;
  RegisterMainWindowClass(desk.instance(), MainProc);
  HWND hwnd = CreateMainWindow(desk.instance());
  ShowWindow(hwnd, SW_SHOWNORMAL);
  hwndMain = hwnd;
  if (InitPaint(desk.instance(), hwnd) != 1) {
    state.SkipWithError("InitPaint failed");
    return;
  }
  // A stone carried to and fro over the middle lane, one pixel a step, as the mouse moves it.
  int16_t x = 200;
  PaintMove(hwnd, 0, x, 120);
  int16_t dx = 1;
  for (auto _ : state) {
    UnPaintMove(hwnd, x, 120);
    if (x >= 300 || x <= 100) dx = static_cast<int16_t>(-dx);
    x = static_cast<int16_t>(x + dx);
    PaintMove(hwnd, 0, x, 120);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 4 * 32 * 32);
  DeInitPaint();
  DestroyWindow(hwnd);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CarriedStoneStep);

// The floor: the same bytes moved by memcpy, row by row (two block copies and two
// 32 x 32 transfers per step).
void BM_CarriedStoneStepMemcpy(benchmark::State& state) {
  static uint8_t picture[480 * 256], block[32 * 32], frame[480 * 256];
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass)
      for (int row = 0; row < 32; ++row) {
        std::memcpy(block + row * 32, picture + (100 + row) * 480 + 200, 32);
        std::memcpy(frame + (100 + row) * 480 + 200, block + row * 32, 32);
      }
    benchmark::DoNotOptimize(frame);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 4 * 32 * 32);
}
BENCHMARK(BM_CarriedStoneStepMemcpy);

}  // namespace
