// Drawing the game: the board themes with their pictures, palette, cursors and font; the
// composed board picture with its stones and a carried stone; dice and text panels; the
// game-over and logo animations.
//
// Every screen update copies a rectangle of the composed picture (scratchDib) to the same
// place in the window, 1:1 by palette index; only the panel texts are drawn straight onto
// the window.
#pragma once

#include <array>
#include <cstdint>

#include "base/themes.h"
#include "dib/dib.h"
#include "dib/palette.h"
#include "game/record.h"
#include "platform/types.h"

// The themes' keys (base/themes.h), indexed by BoardID: the board picture is the key, the
// stones the key plus the side's digit.
inline constexpr std::array<const char*, kBoardCount> BoardNames = [] {
  std::array<const char*, kBoardCount> keys{};
  for (int id = 0; id < kBoardCount; ++id) keys[static_cast<size_t>(id)] = kBoardThemes[id].key;
  return keys;
}();

extern PDIB boardDib;    // the theme's board, 480 x 256, never drawn on
extern PDIB scratchDib;  // the composed picture: board, stones, dice, a carried stone
extern PDIB diceDib;     // seven die faces side by side, 224 x 32
extern PDIB stoneDib[2];
extern PDIB moveDib;                     // what lies under a carried stone
extern const BITMAPINFOHEADER* tempDib;  // the resource being converted, during a load
extern HDIBRESOURCE boardBitmap;
extern HDIBRESOURCE diceBitmap;
extern HDIBRESOURCE stoneBitmap[2];
extern MASTER_PALETTE MasterPalette;
extern HCURSOR cursors[CUR_MAX];
extern HFONT scoreFont;

// Panel rectangles; right and bottom are the last pixel inside.
extern const RECT names[2];
extern const RECT score[2];
extern const RECT games[2];

// Themes and their resources: 1 done, 0 not.
int InitPaint(HINSTANCE hinst, HWND hwnd);
void DeInitPaint();
int LoadBoard(HINSTANCE hinst, HWND hwnd, int16_t id);
int FreeBoard();
int LoadStones(HINSTANCE hinst, int16_t id);
int FreeStones();
int ChangeBoard(HINSTANCE hinst, HWND hwnd, int16_t id);
// 1 when theme id's board and both its stones are in the program as pictures that load.
int ThemePresent(HINSTANCE hinst, int16_t id);

// The board and its stones.
void PaintBoard(HDC& hdc, int stones);
void PaintSquare(HWND hwnd, int16_t col, int16_t row);
void PaintStones(int16_t col, int16_t row);
void PaintMove(HWND hwnd, int16_t id, int16_t sx, int16_t sy);
void UnPaintMove(HWND hwnd, int16_t sx, int16_t sy);

// Dice and panels.
void ShakeDice(HWND hwnd);
// One frame of the shaking dice, for a shake made of timer steps.
void ShakeDiceFrame(HWND hwnd);
void PaintDice(HWND hwnd, int animate);
void PaintScore(HWND hwnd, int clear);
void PaintNames(HWND hwnd);

// Shows that last until the user acts on the window.
void PaintGameOver1(HWND hwnd, int16_t winner);
void PaintGameOver2(HWND hwnd, int16_t winner);
void PaintZekLogo(HWND hwnd, HINSTANCE hinst);

// A full repaint of the main window, as the paint message asks for: the whole client area
// invalidated, then the board with its stones, the dice and both panels drawn.
void PaintWindow(HWND hwnd);

// Shows the block (x, y, w, h) of the composed picture at the same place in hdc, with the
// keyboard's marker over it where the marker is shown.
void ShowScratch(HDC hdc, int x, int y, int w, int h);

// The keyboard's marker: a frame round the square (lane col, row) shown over the board,
// never part of the composed picture; it moves there from where it was. UnPaintMarker
// takes it away, leaving the board exactly as the composed picture has it.
void PaintMarker(HWND hwnd, int16_t col, int16_t row);
void UnPaintMarker(HWND hwnd);
bool MarkerShown();
// A new window: no marker on it yet.
void ForgetMarker();

// Marks over squares, shown over the board as the marker is and never part of the composed
// picture: where a carried stone may go, where the other side's stones came from and went,
// where a captured stone was sent.
enum SQUARE_MARK : uint8_t { MARK_TARGET, MARK_FROM, MARK_TO, MARK_CAPTURED };
struct MARKED_SQUARE {
  int16_t col, row;
  SQUARE_MARK kind;
};
// Shows these marks instead of those shown; the squares left are shown as composed.
void PaintSquareMarks(HWND hwnd, const MARKED_SQUARE* marks, int count);
void UnPaintSquareMarks(HWND hwnd);
int SquareMarkCount();
// A new window: no marks on it yet.
void ForgetSquareMarks();
// A short line in the bottom band saying what the other side just did; nullptr or "" takes
// it away, showing the band as composed. ShowStatusLine draws it again (a repaint).
void PaintStatusLine(HWND hwnd, const char* text);
void ShowStatusLine(HWND hwnd);
const char* StatusLine();
// Draws the marks that fall in the block (x, y, w, h) of hdc; ShowScratch calls it.
void ShowSquareMarks(HDC hdc, int x, int y, int w, int h);
