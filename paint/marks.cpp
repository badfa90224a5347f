// Marks over squares: where a carried stone may go, and what the other side just played.
// Like the keyboard's marker they are drawn over what is shown, never into the composed
// picture, so that showing a block again without them restores it exactly.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "paint/paint.h"
#include "platform/draw/dc.h"
#include "platform/draw/dibits.h"
#include "platform/draw/text.h"

namespace {

constexpr int kSquareW = 32, kSquareH = 64;
// A mark is a small plate in the middle of its square: a black edge round a filling.
constexpr int kPlate = 12, kEdge = 2;
// The filling's index, one of the reserved colours every palette shows alike; a column of
// the ink picture each.
constexpr uint8_t kBlack = 0, kRed = 249, kYellow = 251, kWhite = 255;
constexpr uint8_t kInks[] = {kBlack, kYellow, kWhite, kRed};
constexpr int kInkCount = static_cast<int>(sizeof kInks);

std::vector<MARKED_SQUARE> marks;
std::string line;
// The line lies in the bottom band between the dice tray and the right-hand panel, where
// the board has only ornament.
constexpr RECT kLine{172, 232, 442, 252};
constexpr int kLineFontHeight = 13;
PDIB ink = nullptr;

int InkColumn(uint8_t index) {
  for (int i = 0; i < kInkCount; ++i)
    if (kInks[i] == index) return i * kPlate;
  return 0;
}

bool MakeInk() {
  if (ink == nullptr) {
    ink = CREATE256DIB(static_cast<int16_t>(kInkCount * kPlate), kPlate);
    if (ink == nullptr) return false;
    for (int16_t y = 0; y < kPlate; ++y)
      for (int16_t x = 0; x < kInkCount * kPlate; ++x) *GETDIBPIXELADDRESS(ink, x, y) = kInks[x / kPlate];
  }
  if (scratchDib != nullptr) COPYDIBPALETTE(ink, scratchDib);
  return true;
}

// The plate's rectangle for a mark, in client pixels.
RECT PlateOf(const MARKED_SQUARE& m) {
  const int x = kSquareW * m.row + (kSquareW - kPlate) / 2, y = 32 + kSquareH * m.col + (kSquareH - kPlate) / 2;
  return RECT{x, y, x + kPlate, y + kPlate};
}

void ShowBand(HDC hdc, const RECT& block, RECT band, uint8_t index) {
  band = RECT{std::max(band.left, block.left), std::max(band.top, block.top), std::min(band.right, block.right),
              std::min(band.bottom, block.bottom)};
  if (band.left >= band.right || band.top >= band.bottom) return;
  const int w = band.right - band.left, h = band.bottom - band.top;
  StretchDIBits(hdc, band.left, band.top, w, h, InkColumn(index), 0, w, h,
                reinterpret_cast<const uint8_t*>(ink) + kDibPixelsOffset, ink, DIB_PAL_COLORS, SRCCOPY);
}

// What fills each kind of mark: a destination yellow; where a stone came from a white
// ring, where it went white, where a captured stone was sent red.
void ShowMark(HDC hdc, const RECT& block, const MARKED_SQUARE& m) {
  const RECT p = PlateOf(m);
  const RECT inside{p.left + kEdge, p.top + kEdge, p.right - kEdge, p.bottom - kEdge};
  ShowBand(hdc, block, p, kBlack);
  switch (m.kind) {
    case MARK_TARGET: ShowBand(hdc, block, inside, kYellow); break;
    case MARK_TO: ShowBand(hdc, block, inside, kWhite); break;
    case MARK_CAPTURED: ShowBand(hdc, block, inside, kRed); break;
    case MARK_FROM:
      ShowBand(hdc, block, inside, kWhite);
      ShowBand(hdc, block, RECT{inside.left + kEdge, inside.top + kEdge, inside.right - kEdge, inside.bottom - kEdge},
               kBlack);
      break;
  }
}

void ShowPlate(HWND hwnd, const MARKED_SQUARE& m) {
  const RECT p = PlateOf(m);
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  ShowScratch(hdc, p.left, p.top, p.right - p.left, p.bottom - p.top);
  ReleaseDC(hwnd, hdc);
}

bool SameMarks(const MARKED_SQUARE* list, int count) {
  if (static_cast<size_t>(count) != marks.size()) return false;
  for (int i = 0; i < count; ++i)
    if (list[i].col != marks[i].col || list[i].row != marks[i].row || list[i].kind != marks[i].kind) return false;
  return true;
}

}  // namespace

void ShowSquareMarks(HDC hdc, int x, int y, int w, int h) {
  if (marks.empty() || ink == nullptr) return;
  const RECT block{x, y, x + w, y + h};
  for (const MARKED_SQUARE& m : marks) ShowMark(hdc, block, m);
}

void PaintSquareMarks(HWND hwnd, const MARKED_SQUARE* list, int count) {
  if (SameMarks(list, count)) return;
  const std::vector<MARKED_SQUARE> old = marks;
  marks.clear();
  for (const MARKED_SQUARE& m : old) ShowPlate(hwnd, m);
  if (count > 0 && !MakeInk()) return;
  for (int i = 0; i < count; ++i)
    if (list[i].col >= 0 && list[i].col < kLanes && list[i].row >= 0 && list[i].row < kRows) marks.push_back(list[i]);
  for (const MARKED_SQUARE& m : marks) ShowPlate(hwnd, m);
}

void UnPaintSquareMarks(HWND hwnd) { PaintSquareMarks(hwnd, nullptr, 0); }

int SquareMarkCount() { return static_cast<int>(marks.size()); }

void ForgetSquareMarks() {
  marks.clear();
  line.clear();
}

void ShowStatusLine(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  ShowScratch(hdc, kLine.left, kLine.top, kLine.right - kLine.left, kLine.bottom - kLine.top);
  if (!line.empty()) {
    SETPALETTETOHDC(hdc, &MasterPalette);
    HFONT font = CreateFont(kLineFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
    HGDIOBJ old = font != nullptr ? SelectObject(hdc, font) : nullptr;
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, RGB(0, 0, 0));
    SetTextColor(hdc, RGB(255, 255, 255));
    ExtTextOut(hdc, kLine.left + 4, kLine.top + 3, ETO_CLIPPED | ETO_OPAQUE, &kLine, line.c_str(),
               static_cast<UINT>(line.size()), nullptr);
    if (old != nullptr) SelectObject(hdc, old);
    if (font != nullptr) DeleteObject(font);
  }
  ReleaseDC(hwnd, hdc);
}

void PaintStatusLine(HWND hwnd, const char* text) {
  const std::string next = text != nullptr ? text : "";
  if (next == line) return;
  line = next;
  ShowStatusLine(hwnd);
}

const char* StatusLine() { return line.c_str(); }
