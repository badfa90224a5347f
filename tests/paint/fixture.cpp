/*
 * Runs the drawing code for the tests: a window procedure turns messages into painting calls, one
 * static record supplies the position, and pixel readers compare the composed picture with the
 * board and the window. SetUp fills the record before the window and theme are made, then drains
 * the queue so that a test starts from a painted window. ShowProgram uses the same window with a
 * message loop of its own.
 */
#include "tests/paint/fixture.h"
#include "appstate/mainwindow.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "appstate/globals.h"
#include "ini/ini.h"

std::vector<UINT> handled;
int showsDone = 0;

LRESULT CALLBACK_MAIN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS: HaveFocus = 1; return 0;
    case WM_KILLFOCUS: HaveFocus = 0; return 0;
    // Returning 1 reports the background as erased, so the old picture stays until PaintWindow
    // draws over it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintWindow(hwnd); return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_RUNSHOW:
      if (wParam == 1) PaintGameOver1(hwnd, static_cast<int16_t>(lParam));
      if (wParam == 2) PaintGameOver2(hwnd, static_cast<int16_t>(lParam));
      if (wParam == 3) PaintZekLogo(hwnd, hInstance);
      ++showsDone;
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: handled.push_back(msg); return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

HWND MakeMainWindow(HINSTANCE hinst) {
  RegisterMainWindowClass(hinst, CALLBACK_MAIN);
  HWND w = CreateMainWindow(hinst);
  ShowWindow(w, SW_SHOWNORMAL);
  return w;
}

void FreshGame() {
  GAME_DATA& save = PaintedRecord();
  // The record outlives a test, so zeroing it also clears the dice, scores and tournament flag an
  // earlier one set.
  std::memset(&save, 0, sizeof save);
  save.squares[0][0].stones[0] = 12;
  save.squares[0][14].stones[1] = 12;
  std::strcpy(save.names[0], "Ann");
  std::strcpy(save.names[1], "Bob");
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
}

uint8_t Pixel(const BITMAPINFOHEADER* pDib, int x, int y) {
  return *GETDIBPIXELADDRESS(pDib, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

COLORREF Colour(const MASTER_PALETTE& pal, uint8_t index) {
  const RGBQUAD& q = pal.Colors[index];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

COLORREF Composed(int x, int y) { return Colour(MasterPalette, Pixel(scratchDib, x, y)); }

bool Laid(const BITMAPINFOHEADER* pic, int px, int x, int y, int w, int rows) {
  for (int dy = 0; dy < rows; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      const uint8_t v = Pixel(pic, px + dx, dy);
      // Index 0 is transparent and is not compared. Nothing is clipped here, so a caller at the
      // right edge must pass a smaller w, such as 10 at x 470.
      if (v != 0 && Pixel(scratchDib, x + dx, y + dy) != v) return false;
    }
  return true;
}

bool BareBoard(int x, int y, int w, int h) {
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx)
      if (Pixel(scratchDib, x + dx, y + dy) != Pixel(boardDib, x + dx, y + dy)) return false;
  return true;
}

int Differing(HeadlessDesktop& desk, HWND hwnd, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (desk.pixel(hwnd, x, y) != Composed(x, y)) ++n;
  return n;
}

std::vector<uint8_t> Bytes(const BITMAPINFOHEADER* pDib) {
  const auto* p = reinterpret_cast<const uint8_t*>(pDib);
  return {p, p + kDibPixelsOffset + pDib->biSizeImage};
}

GAME_DATA& PaintedRecord() {
  static GAME_DATA record;
  return record;
}

namespace {

// Logged is a plain function without state of its own and finds the log through this pointer. The
// log is not owned, so it must be uninstalled before it is destroyed.
SoundLog* installed = nullptr;
void Logged(HWND, int16_t fx) {
  if (installed != nullptr) installed->sounds.push_back(fx);
}

}  // namespace

void SoundLog::Install() {
  installed = this;
  SetShownGame(&PaintedRecord());
  SetShowSound(Logged);
}

void SoundLog::Uninstall() {
  installed = nullptr;
  SetShowSound(nullptr);
}

void PaintTest::SetUp() {
  // The process id keeps test processes running side by side out of each other's folder.
  folder = std::filesystem::temp_directory_path() / ("paint-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  GetStartupPathFrom((folder + "/wopple").c_str());
  log.Install();
  // This global outlives a test and must be emptied before the window is made, as creation already
  // sends messages.
  handled.clear();
  FreshGame();
  BoardID = 1;
  hwnd = MakeMainWindow(desk.instance());
  hwndMain = hwnd;
  ASSERT_EQ(InitPaint(desk.instance(), hwnd), 1);
  Repaint();
}

void PaintTest::TearDown() {
  DeInitPaint();
  SoundLog::Uninstall();
  std::filesystem::remove_all(folder);
}

void PaintTest::Repaint() {
  // Invalidating only marks the window; the painting happens while the queue is drained, so
  // changes to the record show once this returns.
  InvalidateRect(hwnd, nullptr, FALSE);
  desk.runUntilIdle();
}

int ShowProgram(HINSTANCE hinst, HINSTANCE) {
  hInstance = hinst;
  hwndMain = MakeMainWindow(hinst);
  if (InitPaint(hinst, hwndMain) != 1) return 1;
  MSG msg;
  // GetMessage returns 0 on WM_QUIT, which the window procedure posts at WM_DESTROY.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DeInitPaint();
  return 0;
}
