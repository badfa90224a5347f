// Playing with the keyboard, and the size of the window.
//
// A marker frames one square of the board; the arrow keys move it, Tab jumps it to the
// next stone of the side to move (or, with a stone carried, to the next square it may go
// to), and Space or Enter acts on the marked square as a left click there would. The
// marker and the mouse share one position: a move of the mouse takes the marker to the
// pointer's square, and while the keys lead, the mouse moves the program sends itself
// go to the marked square instead of the pointer, so that a carried stone follows the
// marker. The marker shows once the keys have been used, only during a person's turn and
// while the window has the focus.
#pragma once

#include "platform/types.h"

// A key of the keyboard's own: the arrows, Tab, Space, Enter, Ctrl with Plus, Equals,
// Minus or 0, F11, and Escape in full screen with no stone carried. False for every
// other key, which wmKEYDOWN handles.
bool KeyboardKey(HWND hwnd, WPARAM key, LPARAM lParam);

// Every mouse move of the main window passes here before wmMOUSEMOVE; returns the
// position (as lParam) to handle.
LPARAM MarkerMouseMove(HWND hwnd, LPARAM lParam);

// Every button press of the main window passes here before its handler.
void MarkerMouseButton(HWND hwnd, LPARAM lParam);

// Shows or hides the marker for the turn and the focus.
void UpdateMarker(HWND hwnd);

// A new or loaded game: the marker goes to the home of the side to move.
void MarkerToHome();

// The program starts: no marker until the keys are used.
void ResetKeyboardPlay();

// The marked square, lane and row.
int MarkerCol();
int MarkerRow();
