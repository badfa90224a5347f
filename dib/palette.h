// The master palette: the 256 colours every picture is shown through. Entries 0-9 and
// 246-255 are the display's reserved colours, entries 10-245 those of a picture.
//
// The palette object the record holds is made here (our display has no hardware palette:
// the object is just the 256 entries with their flags). What needs the display itself,
// reading its reserved colours and realizing a palette for a device context, goes
// through a PaletteDisplay that the platform layer installs.
#pragma once

#include <cstdint>

#include "dib/dib.h"

// The same opaque handle the platform layer uses for a device context.
struct DeviceContext;
using HDC = DeviceContext*;

struct RGBQUAD {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct PALETTEENTRY {
  uint8_t peRed, peGreen, peBlue, peFlags;
};

constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_NOCOLLAPSE = 0x04;

// A logical palette of 256 entries, as MAKEPALETTE describes it.
struct PaletteObject {
  uint16_t palVersion;
  uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[256];
};
using HPALETTE = PaletteObject*;

struct MASTER_PALETTE {
  RGBQUAD Colors[256];
  HPALETTE hPalette;       // null: none
  uint16_t StartReserved;  // entries StartReserved..StopReserved get PC_RESERVED
  uint16_t StopReserved;
};

class PaletteDisplay {
 public:
  virtual ~PaletteDisplay() = default;
  // Fills the display's 256 palette entries, its reserved colours in 0-9 and 246-255.
  // False when the screen cannot be reached.
  virtual bool GetSystemPaletteEntries(PALETTEENTRY (&entries)[256]) = 0;
  // Selects the palette into hdc as the foreground palette and realizes it: from then on
  // pixel value v drawn on hdc shows entry v. Returns the number of colours that changed.
  // The palette object may be released or remade afterwards: copy its entries, keep no
  // reference to it.
  virtual unsigned SelectAndRealizePalette(HDC hdc, const PaletteObject& palette) = 0;
};

// Installs the display the palette functions use; null puts back the built-in one, which
// reports the classic default colours and realizes nothing. The caller keeps ownership.
void SetPaletteDisplay(PaletteDisplay* display);

// The classic default display palette: the twenty static colours at 0-9 and 246-255,
// black between.
void DefaultSystemPalette(PALETTEENTRY (&entries)[256]);

int MASTERPALETTEINIT(MASTER_PALETTE* pPal);
int SETPALETTEFROMDIB(MASTER_PALETTE* pPal, const BITMAPINFOHEADER* pDib);
int MAKEPALETTE(MASTER_PALETTE* pPal);
unsigned SETPALETTETOHDC(HDC hdc, MASTER_PALETTE* pPal);
void MASTERPALETTEFREE(MASTER_PALETTE* pPal);
