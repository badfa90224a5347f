// The composed board picture: the board, the stones of every square, a carried stone.
#include <algorithm>

#include "dib/fast32.h"
#include "paint/paint.h"
#include "platform/dc.h"
#include "platform/dibits.h"
#include "appstate/globals.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 256;
constexpr int kStone = 32;

int32_t Pitch(const BITMAPINFOHEADER* pDib) { return static_cast<int32_t>(DibStride(pDib->biWidth)); }

// The block (x, y, w, h) of src over the same block of dest, both full-size pictures.
void CopyBlock(PDIB dest, PDIB src, int x, int y, int w, int h) {
  const auto bottom = static_cast<int16_t>(y + h - 1);
  COPYDIBBITS(GETDIBPIXELADDRESS(dest, static_cast<int16_t>(x), bottom),
              GETDIBPIXELADDRESS(src, static_cast<int16_t>(x), bottom), static_cast<uint32_t>(w),
              static_cast<uint32_t>(h), Pitch(dest), Pitch(src));
}

// Lays the leftmost w columns of a stone's image on the composed picture at (x, y).
void LayStone(PDIB stone, int x, int y, int w) {
  TRANSCOPYDIBBITS(GETDIBPIXELADDRESS(scratchDib, static_cast<int16_t>(x), static_cast<int16_t>(y + kStone - 1)),
                   GETDIBPIXELADDRESS(stone, 0, kStone - 1), static_cast<uint32_t>(w), kStone, Pitch(scratchDib),
                   Pitch(stone), 0);
}

// The columns of a carried stone's block at sx that lie on the picture: those right of
// x = 479 are neither saved, drawn nor shown.
int BlockWidth(int sx) { return std::min(kStone, kWidth - sx); }

bool BlockOnPicture(int sx, int sy) { return sx >= 0 && sx < kWidth && sy >= 0 && sy <= kHeight - kStone; }

// A block reaching into a bottom corner covers the stones-left and game-count texts.
void RedrawCornerTexts(HWND hwnd, int sx, int sy) {
  if ((sx < 32 || sx + kStone > 448) && sy + kStone > 224) PaintScore(hwnd, 0);
}

void ShowBlock(HWND hwnd, int x, int y, int w, int h) {
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  ShowScratch(hdc, x, y, w, h);
  ReleaseDC(hwnd, hdc);
}

}  // namespace

void ShowScratch(HDC hdc, int x, int y, int w, int h) {
  if (scratchDib == nullptr) return;
  SETPALETTETOHDC(hdc, &MasterPalette);
  StretchDIBits(hdc, x, y, w, h, x, kHeight - (y + h), w, h,
                reinterpret_cast<const uint8_t*>(scratchDib) + kDibPixelsOffset, scratchDib, DIB_PAL_COLORS,
                SRCCOPY);
}

void PaintBoard(HDC& hdc, int stones) {
  SETPALETTETOHDC(hdc, &MasterPalette);
  if (boardDib == nullptr || scratchDib == nullptr) return;
  CopyBlock(scratchDib, boardDib, 0, 0, kWidth, kHeight);
  if (stones == 1)
    for (int16_t col = 0; col < kLanes; ++col)
      for (int16_t row = 0; row < kRows; ++row) PaintStones(col, row);
  ShowScratch(hdc, 0, 0, kWidth, kHeight);
}

void PaintStones(int16_t col, int16_t row) {
  if (scratchDib == nullptr) return;
  const int x = kStone * row;
  if (row == 0 || row == kRows - 1) {
    const SQUARE_DATA& home = save.squares[0][row];
    const int side = home.stones[0] > 0 ? 0 : home.stones[1] > 0 ? 1 : -1;
    if (side < 0 || col != 0 || stoneDib[side] == nullptr) return;
    for (int k = 0; k < home.stones[side]; ++k) LayStone(stoneDib[side], x, 32 + 8 * k, kStone);
    return;
  }
  const SQUARE_DATA& square = save.squares[col][row];
  const int side = square.stones[0] > 0 ? 0 : square.stones[1] > 0 ? 1 : -1;
  if (side < 0 || stoneDib[side] == nullptr) return;
  const int y = 32 + 64 * col;
  LayStone(stoneDib[side], x, y, kStone);
  if (square.stones[side] > 1) LayStone(stoneDib[side], x, y + kStone, kStone);
}

void PaintSquare(HWND hwnd, int16_t col, int16_t row) {
  if (boardDib == nullptr || scratchDib == nullptr) return;
  int h = 64;
  if (row == 0 || row == kRows - 1) {
    col = 0;
    h = 128;
  }
  const int x = kStone * row, y = 32 + 64 * col;
  CopyBlock(scratchDib, boardDib, x, y, kStone, h);
  PaintStones(col, row);
  ShowBlock(hwnd, x, y, kStone, h);
}

void PaintMove(HWND hwnd, int16_t id, int16_t sx, int16_t sy) {
  if (scratchDib == nullptr || moveDib == nullptr || stoneDib[id] == nullptr || !BlockOnPicture(sx, sy)) return;
  const int w = BlockWidth(sx);
  COPYDIBBITS(GETDIBPIXELADDRESS(moveDib, 0, kStone - 1),
              GETDIBPIXELADDRESS(scratchDib, sx, static_cast<int16_t>(sy + kStone - 1)), static_cast<uint32_t>(w),
              kStone, Pitch(moveDib), Pitch(scratchDib));
  LayStone(stoneDib[id], sx, sy, w);
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  ShowScratch(hdc, sx, sy, w, kStone);
  ReleaseDC(hwnd, hdc);
  RedrawCornerTexts(hwnd, sx, sy);
}

void UnPaintMove(HWND hwnd, int16_t sx, int16_t sy) {
  if (scratchDib == nullptr || moveDib == nullptr || !BlockOnPicture(sx, sy)) return;
  const int w = BlockWidth(sx);
  COPYDIBBITS(GETDIBPIXELADDRESS(scratchDib, sx, static_cast<int16_t>(sy + kStone - 1)),
              GETDIBPIXELADDRESS(moveDib, 0, kStone - 1), static_cast<uint32_t>(w), kStone, Pitch(scratchDib),
              Pitch(moveDib));
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  ShowScratch(hdc, sx, sy, w, kStone);
  ReleaseDC(hwnd, hdc);
  RedrawCornerTexts(hwnd, sx, sy);
}
