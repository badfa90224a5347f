// The shows that take the window over until the user acts: two game-over animations and
// the maker's logo. Every message of the window that arrives meanwhile is dropped.
#include <algorithm>
#include <cstdlib>

#include "appstate/modalpause.h"
#include "base/ids.h"
#include "base/random.h"
#include "dib/fast32.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/draw/dc.h"
#include "platform/draw/dibits.h"
#include "platform/draw/shapes.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"

namespace {

constexpr int minX = 32, minY = 32, maxX = 416, maxY = 192;

// One axis of a bouncing stone: it turns at the bounds, else moves 1 to |d| pixels.
void Bounce(int& v, int& d, int lo, int hi) {
  if (v <= lo || v >= hi) {
    d = -d;
    v += d;
    return;
  }
  const int by = 1 + Random(static_cast<int16_t>(std::abs(d)));
  v += d > 0 ? by : -by;
}

// Milliseconds until a wait of `wait` since `last` is over (it ends once more than
// `wait` have passed); 0 when it is over already.
DWORD Remaining(DWORD now, DWORD last, DWORD wait) {
  const DWORD passed = now - last;
  return passed > wait ? 0 : wait + 1 - passed;
}

// Sleeps until the soonest due time: the loop need not spin to notice it.
void SleepFor(DWORD ms) {
  if (ms > 0) PAUSE(ms);
}

}  // namespace

void PaintGameOver1(HWND hwnd, int16_t winner) {
  struct Stone {
    int x, y, dx, dy;
    DWORD last, wait;
  } stone[2];
  // The keyboard's marker is no part of a show.
  UnPaintMarker(hwnd);
  UnPaintSquareMarks(hwnd);
  stone[0].wait = stone[1].wait = 20;
  stone[winner == 1 ? 1 : 0].wait = 2;

  stone[0].x = 64 + Random(20);
  stone[0].y = 64 + Random(10);
  stone[1].x = 384 - Random(20);
  stone[1].y = 64 + Random(10);
  // The winner's stone takes the longer steps.
  const int base0 = winner == 0 ? 8 : 4, base1 = winner == 0 ? 4 : 8;
  stone[0].dx = base0 + Random(12);
  stone[0].dy = base0 + Random(12);
  stone[1].dx = -base1 - Random(12);
  stone[1].dy = base1 + Random(12);
  stone[0].last = stone[1].last = GetTickCount();

  const bool focused = GetFocus() == hwnd;
  for (;;) {
    for (int16_t i = 0; i < 2; ++i) {
      Stone& s = stone[i];
      const DWORD now = GetTickCount();
      if (Remaining(now, s.last, s.wait) > 0) continue;
      s.last = now;
      PaintMove(hwnd, i, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y));
      UnPaintMove(hwnd, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y));
      Bounce(s.x, s.dx, minX, maxX);
      Bounce(s.y, s.dy, minY, maxY);
      PaintMove(hwnd, i, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y));
    }
    if (DropMessages(hwnd, focused)) break;
    const DWORD now = GetTickCount();
    SleepFor(std::min(Remaining(now, stone[0].last, stone[0].wait), Remaining(now, stone[1].last, stone[1].wait)));
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

void PaintGameOver2(HWND hwnd, int16_t) {
  constexpr DWORD wait = 10;
  int x = 64, y = 32 + Random(32), step = 8, pass = 0;
  UnPaintMarker(hwnd);
  UnPaintSquareMarks(hwnd);
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));

  PaintBoard(hdc, 0);
  int16_t side = 0;
  PaintMove(hwnd, side, static_cast<int16_t>(x), static_cast<int16_t>(y));
  DWORD last = GetTickCount();

  const bool focused = GetFocus() == hwnd;
  for (;;) {
    const DWORD now = GetTickCount();
    if (Remaining(now, last, wait) == 0) {
      last = now;
      if (pass > 2) {
        // The run is over: black holes, a pause, and the next run on a clean board.
        const int holes = 6 + Random(4);
        ShowSound(hwnd, FX_CAPTURE);
        for (int n = 0; n < holes; ++n) {
          const int hx = 32 + Random(384);
          const int hy = 32 + Random(160);
          Ellipse(hdc, hx, hy, hx + 32, hy + 32);
          PAUSE(50);
        }
        PAUSE(2000);
        pass = 0;
        step = 8;
        x = 64;
        y = 32 + Random(32);
        PaintBoard(hdc, 0);
        side = 0;
        PaintMove(hwnd, side, static_cast<int16_t>(x), static_cast<int16_t>(y));
      } else {
        UnPaintMove(hwnd, static_cast<int16_t>(x), static_cast<int16_t>(y));
        if (x <= minX || x >= maxX) {
          ++pass;
          step = -step;
          y += 64;
          side = step > 0 ? 0 : 1;
        }
        x += step;
        if (pass < 3) PaintMove(hwnd, side, static_cast<int16_t>(x), static_cast<int16_t>(y));
      }
    }
    if (DropMessages(hwnd, focused)) break;
    SleepFor(Remaining(GetTickCount(), last, wait));
  }

  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  ReleaseDC(hwnd, hdc);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void PaintZekLogo(HWND hwnd, HINSTANCE hinst) {
  MASTER_PALETTE tempPalette{};
  MASTERPALETTEINIT(&tempPalette);
  tempPalette.StartReserved = 10;
  tempPalette.StopReserved = 245;

  boardBitmap = LOADDIBRESOURCE(hinst, "zeklogo");
  if (boardBitmap == nullptr) return;
  UnPaintMarker(hwnd);
  UnPaintSquareMarks(hwnd);
  const BITMAPINFOHEADER* logo = LOCKDIBRESOURCE(boardBitmap);
  SETPALETTEFROMDIB(&tempPalette, logo);
  PDIB picture = CREATE256DIB(static_cast<int16_t>(logo->biWidth), static_cast<int16_t>(logo->biHeight));
  if (picture != nullptr) {
    const auto bottom = static_cast<int16_t>(logo->biHeight - 1);
    COPYDIBBITS(GETDIBPIXELADDRESS(picture, 0, bottom), GETDIBPIXELADDRESS(logo, 0, bottom),
                static_cast<uint32_t>(logo->biWidth), static_cast<uint32_t>(logo->biHeight),
                static_cast<int32_t>(DibStride(picture->biWidth)), static_cast<int32_t>(DibStride(logo->biWidth)));
  }
  UNLOCKDIBRESOURCE(boardBitmap);
  FREEDIBRESOURCE(boardBitmap);
  boardBitmap = nullptr;

  HDC hdc = picture != nullptr ? GetDC(hwnd) : nullptr;
  if (hdc != nullptr) {
    SETPALETTETOHDC(hdc, &tempPalette);
    StretchDIBits(hdc, 0, 0, picture->biWidth, picture->biHeight, 0, 0, picture->biWidth, picture->biHeight,
                  reinterpret_cast<const uint8_t*>(picture) + kDibPixelsOffset, picture, DIB_PAL_COLORS, SRCCOPY);
    ModalPause(hwnd);
    ReleaseDC(hwnd, hdc);
  }
  MASTERPALETTEFREE(&tempPalette);
  DELETEDIB(picture);
  InvalidateRect(hwnd, nullptr, FALSE);
}
