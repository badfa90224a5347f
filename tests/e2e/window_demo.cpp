// A small program of ours on the real window system, for the end-to-end test: one window
// showing a transfer through a palette, text and a circle; it reports clicks, keys and
// focus on standard output. A second copy raises the first one's window and exits. With
// "churn" it opens windows in a row instead, each closed by the key that reaches it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "dib/dib.h"
#include "platform/platform.h"

namespace {

const char* const kClass = "E2EDemoClass";
const char* const kTitle = "E2E Demo";
// Created by MakePicture before the window exists, then shared by Paint and Animate.
PDIB picture = nullptr;
HPALETTE palette = nullptr;
HFONT font = nullptr;
// Set by the first Paint. It keeps the ready line to a single one and tells main when an animation
// may start.
bool reported = false;

void Say(const char* fmt, int a = 0, int b = 0) {
  std::printf(fmt, a, b);
  std::printf("\n");
  std::fflush(stdout);
}

// Three bands: red, green and blue through palette entries 10, 11 and 12.
void MakePicture() {
  picture = CREATE256DIB(480, 256);
  // In the upper half x / 160 gives 0, 1 or 2, so x = 200 gets entry 11; the lower half is entry
  // 13 throughout.
  for (int16_t y = 0; y < 256; ++y)
    for (int16_t x = 0; x < 480; ++x)
      *GETDIBPIXELADDRESS(picture, x, y) = static_cast<uint8_t>(y < 128 ? 10 + x / 160 : 13);
  // LOGPALETTE already contains one entry, hence 255 more. The vector is zero-filled, so entries
  // not set below are black without flags.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  lp->palPalEntry[10] = {255, 0, 0, PC_NOCOLLAPSE};
  lp->palPalEntry[11] = {0, 255, 0, PC_NOCOLLAPSE};
  lp->palPalEntry[12] = {0, 0, 255, PC_NOCOLLAPSE};
  lp->palPalEntry[13] = {40, 40, 40, PC_NOCOLLAPSE};
  palette = CreatePalette(lp);
  font = CreateFont(16, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, nullptr);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // The palette has to be selected and realized before the transfer: with DIB_PAL_COLORS the
  // picture's table holds palette indexes, not colours. CREATE256DIB fills that table with each
  // entry's own index, so pixel value 10 means palette entry 10.
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  StretchDIBits(dc, 0, 0, 480, 256, 0, 0, 480, 256, reinterpret_cast<uint8_t*>(picture) + kDibPixelsOffset, picture,
                DIB_PAL_COLORS, SRCCOPY);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  const RECT clip{8, 140, 300, 160};
  // The 22 is the length of the text in characters and must change along with it.
  ExtTextOut(dc, 10, 142, ETO_CLIPPED, &clip, "Wopple? platform check", 22, nullptr);
  SelectObject(dc, oldFont);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Ellipse(dc, 400, 180, 432, 212);
  EndPaint(hwnd, &ps);
  if (!reported) {
    reported = true;
    // Show the frame now, so the time printed is that of a frame on the screen.
    PAUSE(0);
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    std::printf("ready %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(stdout);
  }
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS: Say("focus 1"); return 0;
    case WM_KILLFOCUS: Say("focus 0"); return 0;
    case WM_LBUTTONDOWN: {
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      HDC dc = GetDC(hwnd);
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
      Ellipse(dc, x - 8, y - 8, x + 8, y + 8);
      ReleaseDC(hwnd, dc);
      // Told once the spot is on the screen.
      PAUSE(0);
      Say("click %d %d", x, y);
      return 0;
    }
    case WM_KEYDOWN:
      Say("key %d", static_cast<int>(wParam));
      if (wParam == 'B') MessageBeep(MB_ICONEXCLAMATION);
      if (wParam == 'Q') DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Milliseconds from the monotonic clock, which changes of the system time do not set back; only
// differences between two calls mean anything. The ready line uses the real-time clock instead, so
// that another process can compare it with its own.
double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// What an animation does per step: a 32 x 32 transfer, shown, then an 8 ms pause.
void Animate(HWND hwnd, int steps) {
  const double start = Now();
  for (int i = 0; i < steps; ++i) {
    HDC dc = GetDC(hwnd);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    // The block runs from x = 32 to 428 in steps of 4 and starts over after 100 steps, so its
    // right edge stays within 460. Source rows count from the bottom: the block covers y = 100 to
    // 131, hence 256 - 132 = 124. Each transfer therefore redraws the picture onto its own place.
    const int x = 32 + (i * 4) % 400;
    StretchDIBits(dc, x, 100, 32, 32, x, 256 - 132, 32, 32, reinterpret_cast<uint8_t*>(picture) + kDibPixelsOffset,
                  picture, DIB_PAL_COLORS, SRCCOPY);
    ReleaseDC(hwnd, dc);
    PAUSE(8);
  }
  // The average includes the 8 ms pause of each step.
  std::printf("step %.3f ms\n", (Now() - start) / steps);
  std::fflush(stdout);
}

bool churnKey = false;

LRESULT ChurnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN) churnKey = true;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Windows opened in a row, each closed by the key that reaches it, as a box is: the key
// arrives while the program waits, and its window is gone right after.
int Churn(HINSTANCE instance, HWND owner, int count) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ChurnProc;
  wc.hInstance = instance;
  wc.lpszClassName = "E2EChurn";
  RegisterClass(&wc);
  MSG msg;
  for (int i = 0; i < count; ++i) {
    HWND w = CreateWindow("E2EChurn", "Churn", WS_POPUP | WS_CAPTION, 40 + i % 50, 40, 120, 60, owner, nullptr,
                          instance, nullptr);
    if (w == nullptr) return 1;
    ShowWindow(w, SW_SHOWNORMAL);
    Say("churn %d", i);
    churnKey = false;
    while (!churnKey && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    DestroyWindow(w);
  }
  Say("churned %d", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HINSTANCE instance, previous;
  if (!StartDesktop("wopple-e2e-demo", &instance, &previous)) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  if (previous != nullptr) {
    HWND first = FindWindow(kClass, kTitle);
    const bool raised = IsWindow(first) && BringWindowToTop(first);
    Say(raised ? "raised the first copy" : "first copy not found");
    StopDesktop();
    return 0;
  }
  SetDisplayScale(argc > 1 ? std::atoi(argv[1]) : 0);
  MakePicture();
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.lpszClassName = kClass;
  RegisterClass(&wc);
  HWND w = CreateWindow(
      kClass, kTitle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 480 + 2 * GetSystemMetrics(SM_CXBORDER),
      256 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION), nullptr, nullptr, instance, nullptr);
  SetWindowPos(w, HWND_TOP, 20, 10, 0, 0, SWP_NOSIZE);
  ShowWindow(w, SW_SHOWNORMAL);
  HCURSOR cursor = LoadCursor(instance, "curPoint");
  SetCursor(cursor);
  Say("scale %d", GetDisplayScale());
  MSG msg;
  if (argc > 2 && std::strcmp(argv[2], "churn") == 0) {
    while (!reported && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    const int status = Churn(instance, w, argc > 3 ? std::atoi(argv[3]) : 200);
    DestroyWindow(w);
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    StopDesktop();
    return status;
  }
  if (argc > 2 && std::strcmp(argv[2], "animate") == 0) {
    while (!reported && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    Animate(w, 250);
    DestroyWindow(w);
  }
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DestroyCursor(cursor);
  DELETEDIB(picture);
  StopDesktop();
  return static_cast<int>(msg.wParam);
}
