// Logical palettes and the display's palette. Pictures carry palette indices; the palette
// selected and realized in a device context is the table through which they are turned
// into screen colours. The palette object is the pictures library's (a 256-entry logical
// palette), so the master palette's object goes straight into a device context.
#pragma once

#include "dib/palette.h"
#include "platform/types.h"

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

constexpr BYTE PC_EXPLICIT = 0x02;

constexpr UINT SYSPAL_STATIC = 1;
constexpr UINT SYSPAL_NOSTATIC = 2;

// A palette of palNumEntries (1 to 256) entries; DeleteObject releases it.
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
// Returns the palette it replaces.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Makes the selected palette the display's colours; returns how many display entries
// changed. When some did, every top-level window gets WM_PALETTECHANGED.
UINT RealizePalette(HDC hdc);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetSystemPaletteUse(HDC hdc, UINT use);
BOOL DeleteObject(HPALETTE palette);

// Makes the pictures library's palette functions realize through this layer.
void InstallPaletteDisplay();
