// Device contexts: where drawing goes (a window's client area, or the screen), with the
// objects selected into it.
#pragma once

#include "platform/types.h"

// GetDeviceCaps indices.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int SIZEPALETTE = 104;
constexpr int RC_PALETTE = 0x0100;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_PALETTE = 15;

// hwnd null: the screen, for reading its capabilities and palette.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

HGDIOBJ GetStockObject(int index);
// Selects a font, pen or brush; returns the one it replaces (null on error).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Deletes a font, pen, brush or palette; stock objects and objects in use stay.
BOOL DeleteObject(HGDIOBJ object);
