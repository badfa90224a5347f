/*
 * Builds 256-entry palettes from picture colours and hands them to a replaceable display. A
 * MASTER_PALETTE goes through MASTERPALETTEINIT first, because MAKEPALETTE frees whatever handle
 * it finds; then SETPALETTEFROMDIB, SETPALETTETOHDC and finally MASTERPALETTEFREE.
 */
#include "dib/palette.h"

#include <cstring>

namespace {

class DefaultDisplay final : public PaletteDisplay {
 public:
  bool GetSystemPaletteEntries(PALETTEENTRY (&entries)[256]) override {
    DefaultSystemPalette(entries);
    return true;
  }
  unsigned SelectAndRealizePalette(HDC, const PaletteObject&) override { return 0; }
};

DefaultDisplay defaultDisplay;
PaletteDisplay* display = &defaultDisplay;

}  // namespace

// The display is not owned and must outlive its use here; null brings back the default, so the
// pointer is never null.
void SetPaletteDisplay(PaletteDisplay* d) { display = d != nullptr ? d : &defaultDisplay; }

void DefaultSystemPalette(PALETTEENTRY (&entries)[256]) {
  static const uint8_t kStatic[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
  };
  std::memset(entries, 0, sizeof entries);
  for (int i = 0; i < 20; ++i) {
    // The first ten colours go to 0..9 and the last ten to 246..255 (i = 10 gives 246); the rest
    // stay black.
    PALETTEENTRY& e = entries[i < 10 ? i : 236 + i];
    e.peRed = kStatic[i][0];
    e.peGreen = kStatic[i][1];
    e.peBlue = kStatic[i][2];
  }
}

int MASTERPALETTEINIT(MASTER_PALETTE* pPal) {
  if (pPal == nullptr) return 0;
  PALETTEENTRY entries[256];
  if (!display->GetSystemPaletteEntries(entries)) return 0;
  // The old handle is overwritten, not freed, so a palette in use must go through
  // MASTERPALETTEFREE first.
  pPal->hPalette = nullptr;
  pPal->StartReserved = 0;
  pPal->StopReserved = 0;
  for (int i = 0; i < 256; ++i) pPal->Colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return 1;
}

int SETPALETTEFROMDIB(MASTER_PALETTE* pPal, const BITMAPINFOHEADER* pDib) {
  if (pPal == nullptr || pDib == nullptr) return 0;
  const uint8_t* table = reinterpret_cast<const uint8_t*>(pDib) + kDibColorsOffset;
  // Replaces only entries 10 to 245 and keeps the display's own colours at both ends. The picture
  // must hold real colours, not the index table of NORMALIZEDIBCOLORS.
  std::memcpy(&pPal->Colors[10], table + 4 * 10, 4 * 236);
  return MAKEPALETTE(pPal);
}

int MAKEPALETTE(MASTER_PALETTE* pPal) {
  if (pPal == nullptr) return 0;
  // Allocated before the old palette is freed, so running out of memory leaves that one in place.
  auto* lp = static_cast<PaletteObject*>(ALLOCATE(sizeof(PaletteObject)));
  if (lp == nullptr) return 0;
  // A palette made over an existing one would otherwise be lost for good.
  FREE(pPal->hPalette);
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  for (unsigned i = 0; i < 256; ++i) {
    const RGBQUAD& c = pPal->Colors[i];
    // Both ends are inclusive: 0 and 0, as set by MASTERPALETTEINIT, marks entry 0 alone.
    uint8_t flags = pPal->StartReserved <= i && i <= pPal->StopReserved ? PC_RESERVED : 0;
    if (i >= 10 && i <= 245) flags |= PC_NOCOLLAPSE;
    lp->palPalEntry[i] = {c.rgbRed, c.rgbGreen, c.rgbBlue, flags};
  }
  pPal->hPalette = lp;
  return 1;
}

unsigned SETPALETTETOHDC(HDC hdc, MASTER_PALETTE* pPal) {
  if (pPal == nullptr || pPal->hPalette == nullptr) return 0;
  return display->SelectAndRealizePalette(hdc, *pPal->hPalette);
}

// Colors is kept, so MAKEPALETTE can build the palette again; the nulled handle makes a second
// call harmless.
void MASTERPALETTEFREE(MASTER_PALETTE* pPal) {
  if (pPal == nullptr) return;
  FREE(pPal->hPalette);
  pPal->hPalette = nullptr;
  pPal->StartReserved = 0;
  pPal->StopReserved = 0;
}
