// The drawing code on the headless desktop: a main window whose repaint is the program's
// (board, dice, score, names), the theme loaded, and ways to read back what was composed
// and what the window shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/record.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "platform/headless/desktop.h"
#include "platform/platform.h"

// The record the drawing shows in these tests (SoundLog::Install shows it).
GAME_DATA& PaintedRecord();

// Sounds the shows asked for, in order, while it is installed.
class SoundLog {
 public:
  void Install();
  static void Uninstall();
  std::vector<int16_t> sounds;
};

// What the window procedure was given to handle, besides painting.
extern std::vector<UINT> handled;

// Runs a show (wParam: 1 and 2 the game-over animations, 3 the logo; lParam the winner)
// and counts it in showsDone when it has returned.
constexpr UINT WM_RUNSHOW = WM_USER + 100;
extern int showsDone;

// The program of a started desktop: the main window, the theme, the message loop.
int ShowProgram(HINSTANCE hinst, HINSTANCE);

// The main window's procedure: the repaint sequence and the focus flag.
LRESULT CALLBACK_MAIN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the class once per desktop and makes the shown 480 x 256 main window.
HWND MakeMainWindow(HINSTANCE hinst);

// A fresh game: twelve stones on each home, names "Ann" and "Bob", side 0 to move.
void FreshGame();

// Reading pictures and windows.
uint8_t Pixel(const BITMAPINFOHEADER* pDib, int x, int y);
COLORREF Colour(const MASTER_PALETTE& pal, uint8_t index);
// The colour the composed picture's pixel shows through the master palette.
COLORREF Composed(int x, int y);
// Whether every non-transparent pixel of the picture `pic` (from its column px, rows
// 0..rows-1) lies on the composed picture at (x, y).
bool Laid(const BITMAPINFOHEADER* pic, int px, int x, int y, int w = 32, int rows = 32);
// Whether the composed picture's block equals the board's.
bool BareBoard(int x, int y, int w, int h);
// Pixels of the window's block that differ from the composed picture (inclusive bounds).
int Differing(HeadlessDesktop& desk, HWND hwnd, int left, int top, int right, int bottom);
// The composed picture's bytes, header to last row.
std::vector<uint8_t> Bytes(const BITMAPINFOHEADER* pDib);

// A desktop driven from the test's thread, the theme loaded and the window painted.
class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Lets the window handle what is queued (the repaint among it).
  void Repaint();

  HeadlessDesktop desk{1280, 1024, 1};
  HWND hwnd = nullptr;
  SoundLog log;
  std::string folder;
};
