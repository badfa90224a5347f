// The composed board picture: the board, the stones of every square, a carried stone.
#include <algorithm>

#include "appstate/globals.h"
#include "dib/fast32.h"
#include "paint/geometry.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/draw/dc.h"
#include "platform/draw/dibits.h"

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

// The keyboard's marker: a frame round one square, drawn over whatever is shown there
// but never into the composed picture, so that showing the block again restores it.
constexpr int kMarkerW = kRowWidth, kMarkerH = kLaneHeight;
constexpr uint8_t kMarkerEdge = 0;      // black outside
constexpr uint8_t kMarkerInside = 251;  // then yellow, two pixels
bool markerShown = false;
int markerX = 0, markerY = 0;
PDIB markerInk = nullptr;  // left half the edge's index, right half the inside's

void FillInk(PDIB ink, int x0, uint8_t index) {
  for (int16_t y = 0; y < kMarkerH; ++y)
    for (int16_t x = 0; x < kMarkerW; ++x) *GETDIBPIXELADDRESS(ink, static_cast<int16_t>(x0 + x), y) = index;
}

// One solid band of the frame, clipped to the shown block.
void ShowBand(HDC hdc, const RECT& block, RECT band, int inkX) {
  band = RECT{std::max(band.left, block.left), std::max(band.top, block.top), std::min(band.right, block.right),
              std::min(band.bottom, block.bottom)};
  if (band.left >= band.right || band.top >= band.bottom) return;
  const int w = band.right - band.left, h = band.bottom - band.top;
  StretchDIBits(hdc, band.left, band.top, w, h, inkX, 0, w, h,
                reinterpret_cast<const uint8_t*>(markerInk) + kDibPixelsOffset, markerInk, DIB_PAL_COLORS, SRCCOPY);
}

void ShowMarker(HDC hdc, int x, int y, int w, int h) {
  if (!markerShown || markerInk == nullptr) return;
  const RECT block{x, y, x + w, y + h};
  const int l = markerX, t = markerY, r = markerX + kMarkerW, b = markerY + kMarkerH;
  for (int ring = 0; ring < 3; ++ring) {
    const int inkX = ring == 0 ? 0 : kMarkerW;
    const int i = ring;
    ShowBand(hdc, block, RECT{l + i, t + i, r - i, t + i + 1}, inkX);
    ShowBand(hdc, block, RECT{l + i, b - i - 1, r - i, b - i}, inkX);
    ShowBand(hdc, block, RECT{l + i, t + i, l + i + 1, b - i}, inkX);
    ShowBand(hdc, block, RECT{r - i - 1, t + i, r - i, b - i}, inkX);
  }
}

}  // namespace

void ShowScratch(HDC hdc, int x, int y, int w, int h) {
  if (scratchDib == nullptr) return;
  SETPALETTETOHDC(hdc, &MasterPalette);
  StretchDIBits(hdc, x, y, w, h, x, kHeight - (y + h), w, h,
                reinterpret_cast<const uint8_t*>(scratchDib) + kDibPixelsOffset, scratchDib, DIB_PAL_COLORS, SRCCOPY);
  ShowMarker(hdc, x, y, w, h);
}

void PaintMarker(HWND hwnd, int16_t col, int16_t row) {
  if (col < 0 || col >= kLanes || row < 0 || row >= kRows) return;
  const PIXEL at = SquareOrigin(SQUARE{col, row});
  const int x = at.x, y = at.y;
  if (markerShown && x == markerX && y == markerY) return;
  if (markerInk == nullptr) {
    markerInk = CREATE256DIB(2 * kMarkerW, kMarkerH);
    if (markerInk == nullptr) return;
    FillInk(markerInk, 0, kMarkerEdge);
    FillInk(markerInk, kMarkerW, kMarkerInside);
  }
  // The ink goes through the same colour table as the composed picture.
  if (scratchDib != nullptr) COPYDIBPALETTE(markerInk, scratchDib);
  UnPaintMarker(hwnd);
  markerShown = true;
  markerX = x;
  markerY = y;
  ShowBlock(hwnd, x, y, kMarkerW, kMarkerH);
}

void UnPaintMarker(HWND hwnd) {
  if (!markerShown) return;
  markerShown = false;
  ShowBlock(hwnd, markerX, markerY, kMarkerW, kMarkerH);
}

bool MarkerShown() { return markerShown; }

void ForgetMarker() { markerShown = false; }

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
  const PIXEL at = SquareOrigin(SQUARE{col, row});
  const int x = at.x;
  if (row == 0 || row == kRows - 1) {
    const SQUARE_DATA& home = ShownGame().squares[0][row];
    const int side = home.stones[0] > 0 ? 0 : home.stones[1] > 0 ? 1 : -1;
    if (side < 0 || col != 0 || stoneDib[side] == nullptr) return;
    // A pool's stones lie 8 pixels apart down its first lanes.
    for (int k = 0; k < home.stones[side]; ++k) LayStone(stoneDib[side], x, kBoardTop + 8 * k, kStone);
    return;
  }
  const SQUARE_DATA& square = ShownGame().squares[col][row];
  const int side = square.stones[0] > 0 ? 0 : square.stones[1] > 0 ? 1 : -1;
  if (side < 0 || stoneDib[side] == nullptr) return;
  const int y = at.y;
  LayStone(stoneDib[side], x, y, kStone);
  if (square.stones[side] > 1) LayStone(stoneDib[side], x, y + kStone, kStone);
}

void PaintSquare(HWND hwnd, int16_t col, int16_t row) {
  if (boardDib == nullptr || scratchDib == nullptr) return;
  int h = kLaneHeight;
  if (row == 0 || row == kRows - 1) {
    col = 0;
    h = 2 * kLaneHeight;
  }
  const PIXEL at = SquareOrigin(SQUARE{col, row});
  const int x = at.x, y = at.y;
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
