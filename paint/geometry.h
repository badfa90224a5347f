// The board's squares and the window's pixels: a square is a lane (across, 0 to 2) and a
// row (along the race, 0 to 14). Rows run left to right, 32 pixels wide; lanes top to
// bottom, 64 pixels high, under the 32-pixel top panel. This is the one conversion between
// the two, for the mouse, the keys, the drawing and the animation.
#pragma once

#include <cstdint>

struct SQUARE {
  int16_t col;  // lane
  int16_t row;
};

struct PIXEL {
  int x, y;
};

constexpr int kRowWidth = 32;
constexpr int kLaneHeight = 64;
constexpr int kBoardTop = 32;  // the top panel's height
constexpr int kBoardBottom = kBoardTop + 3 * kLaneHeight;

// The square under a client pixel; outside the board the lane or row is out of range.
constexpr SQUARE SquareAt(int x, int y) {
  return SQUARE{static_cast<int16_t>((y + kBoardTop) / kLaneHeight - 1), static_cast<int16_t>(x / kRowWidth)};
}
// The top-left pixel of a square; a stone's picture (32 x 32) is laid there.
constexpr PIXEL SquareOrigin(SQUARE s) { return PIXEL{kRowWidth * s.row, kBoardTop + kLaneHeight * s.col}; }
// The centre of a square.
constexpr PIXEL SquareCentre(SQUARE s) {
  return PIXEL{SquareOrigin(s).x + kRowWidth / 2, SquareOrigin(s).y + kLaneHeight / 2};
}
constexpr PIXEL SquareCentre(int col, int row) {
  return SquareCentre(SQUARE{static_cast<int16_t>(col), static_cast<int16_t>(row)});
}
