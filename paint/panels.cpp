// The dice in the bottom band and the text panels: stones left, games won, the name of
// the side to move.
#include <cstdio>
#include <cstring>

#include "base/random.h"
#include "dib/fast32.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/draw/dc.h"
#include "platform/draw/text.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"

const RECT names[2] = {{64, 0, 152, 31}, {328, 0, 416, 31}};
const RECT score[2] = {{5, 234, 35, 255}, {448, 234, 479, 255}};
const RECT games[2] = {{5, 0, 35, 31}, {448, 0, 479, 31}};

namespace {

constexpr int kDiceX = 96;
constexpr int kDiceY = 224;
constexpr int kFace = 32;

// Lays face `value` (0: the crossed face) of the dice strip for die i.
void LayFace(int i, int value) {
  if (diceDib == nullptr || scratchDib == nullptr || value < 0 || value > 6) return;
  TRANSCOPYDIBBITS(GETDIBPIXELADDRESS(scratchDib, static_cast<int16_t>(kDiceX + kFace * i), kDiceY + kFace - 1),
                   GETDIBPIXELADDRESS(diceDib, static_cast<int16_t>(kFace * value), kFace - 1), kFace, kFace,
                   static_cast<int32_t>(DibStride(scratchDib->biWidth)),
                   static_cast<int32_t>(DibStride(diceDib->biWidth)), 0);
}

void ShowDice(HDC hdc) { ShowScratch(hdc, kDiceX, kDiceY, 2 * kFace, kFace); }

// Erases a panel's text by showing its rectangle of the composed picture again.
void ShowPanel(HDC hdc, const RECT& r) { ShowScratch(hdc, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1); }

void PanelText(HDC hdc, const RECT& r, const char* text, size_t length) {
  const RECT clip{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  ExtTextOut(hdc, r.left + 4, r.top + 2, ETO_CLIPPED, &clip, text, static_cast<UINT>(length), nullptr);
}

void PanelNumber(HDC hdc, const RECT& r, int value) {
  char text[12];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  PanelText(hdc, r, text, static_cast<size_t>(n));
}

// The panels' device context: master palette, score font, white text on no background.
struct PanelDC {
  explicit PanelDC(HWND w) : hwnd(w), hdc(GetDC(w)) {
    if (hdc == nullptr) return;
    SETPALETTETOHDC(hdc, &MasterPalette);
    if (scoreFont != nullptr) oldFont = SelectObject(hdc, scoreFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
  }
  ~PanelDC() {
    if (hdc == nullptr) return;
    if (oldFont != nullptr) SelectObject(hdc, oldFont);
    ReleaseDC(hwnd, hdc);
  }
  PanelDC(const PanelDC&) = delete;
  PanelDC& operator=(const PanelDC&) = delete;
  HWND hwnd;
  HDC hdc;
  HGDIOBJ oldFont = nullptr;
};

}  // namespace

void ShakeDice(HWND hwnd) {
  for (int frame = 0; frame < 10; ++frame) {
    ShakeDiceFrame(hwnd);
    PAUSE(20);
  }
}

void ShakeDiceFrame(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  SETPALETTETOHDC(hdc, &MasterPalette);
  const int first = Random(6) + 1;
  const int second = Random(6) + 1;
  LayFace(0, first);
  LayFace(1, second);
  ShowDice(hdc);
  ReleaseDC(hwnd, hdc);
}

void PaintDice(HWND hwnd, int animate) {
  if (animate == 1) ShakeDice(hwnd);
  LayFace(0, ShownGame().Dice[0]);
  LayFace(1, ShownGame().Dice[1]);
  HDC hdc = GetDC(hwnd);
  if (hdc == nullptr) return;
  ShowDice(hdc);
  ReleaseDC(hwnd, hdc);
}

void PaintScore(HWND hwnd, int clear) {
  PanelDC dc(hwnd);
  if (dc.hdc == nullptr) return;
  // Without clearing (a carried stone's block has just been shown over a corner) the
  // panels are still shown again from the composed picture first: a smoothed text drawn
  // over itself grows bolder with every redraw. The composed picture holds the carried
  // stone, which so stays behind the number.
  static_cast<void>(clear);
  for (int side = 0; side < 2; ++side) {
    ShowPanel(dc.hdc, score[side]);
    PanelNumber(dc.hdc, score[side], kStonesPerSide - ShownGame().score[side]);
    if (ShownGame().tournament == 1) {
      ShowPanel(dc.hdc, games[side]);
      PanelNumber(dc.hdc, games[side], ShownGame().games[side]);
    }
  }
}

void PaintWindow(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  PaintBoard(hdc, 1);
  PaintDice(hwnd, 0);
  PaintScore(hwnd, 1);
  PaintNames(hwnd);
  ShowStatusLine(hwnd);
  EndPaint(hwnd, &ps);
}

void PaintNames(HWND hwnd) {
  PanelDC dc(hwnd);
  if (dc.hdc == nullptr) return;
  for (int side = 0; side < 2; ++side) {
    ShowPanel(dc.hdc, names[side]);
    if (side == ShownGame().player)
      PanelText(dc.hdc, names[side], ShownGame().names[side],
                strnlen(ShownGame().names[side], sizeof ShownGame().names[side]));
  }
}
