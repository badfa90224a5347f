// Program-wide variables of the window and its input, read by the drawing code and by
// the handlers. All are zero when the program starts.
#pragma once

#include "game/record.h"

extern HINSTANCE hInstance;  // the program's instance
extern HWND hwndMain;        // the main window
extern int HaveFocus;        // 1 while the main window has the keyboard focus
extern int LowResOnly;       // 1 when the display shows fewer than 256 colours
// 0 while a carried stone's image is drawn at (MousePosX, MousePosY) over a saved copy of
// what lies beneath; 1 when no such image is on the screen.
extern int outBounds;

// The latest mouse position in client pixels, the lane and row under it (-1: none yet),
// and the cursor chosen for it, which a left click acts on.
extern int MousePosX;
extern int MousePosY;
extern int MouseGridX;
extern int MouseGridY;
extern CURSORS CurCursor;
