/*
 * Defines the window and input state that the program's handlers and drawing share.
 */
#include "appstate/globals.h"

HINSTANCE hInstance = nullptr;
HWND hwndMain = nullptr;
int HaveFocus = 0;
int LowResOnly = 0;
int outBounds = 0;

int MousePosX = 0;
int MousePosY = 0;
int MouseGridX = 0;
int MouseGridY = 0;
CURSORS CurCursor = CUR_NO;
