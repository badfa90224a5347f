// Our display has no hardware palette: the "system palette" is kept here so that
// realizing, reading the reserved colours and the palette messages behave as programs
// expect, and a device context's selected palette is the table its transfers go through.
#include "platform/draw/palette.h"

#include <cstring>

#include "platform/draw/dc.h"
#include "platform/internal.h"
#include "platform/window/message.h"

namespace {

struct PaletteRegistry {
  std::vector<std::unique_ptr<PaletteObject>> palettes;
};

std::vector<std::unique_ptr<PaletteObject>>& Created() { return Registry<PaletteRegistry>().palettes; }

PALETTEENTRY* System() { return P().systemPalette; }

// The ten entries at each end, 0 to 9 and 246 to 255.
bool Static(unsigned i) { return i < 10 || i > 245; }

class LayerPaletteDisplay final : public PaletteDisplay {
 public:
  bool GetSystemPaletteEntries(PALETTEENTRY (&entries)[256]) override {
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return false;
    // Off and on again: the twenty reserved colours are in force afterwards.
    SetSystemPaletteUse(dc, SYSPAL_NOSTATIC);
    SetSystemPaletteUse(dc, SYSPAL_STATIC);
    ::GetSystemPaletteEntries(dc, 0, 256, entries);
    ReleaseDC(nullptr, dc);
    return true;
  }
  unsigned SelectAndRealizePalette(HDC hdc, const PaletteObject& palette) override {
    if (LiveDC(hdc) == nullptr) return 0;
    // The context keeps a pointer to the caller's palette, not a copy, so the palette must live as
    // long as it is selected. The cast only satisfies the handle type.
    SelectPalette(hdc, const_cast<HPALETTE>(&palette), FALSE);
    return RealizePalette(hdc);
  }
};

}  // namespace

COLORREF PaletteColour(const PaletteObject* palette, unsigned index) {
  if (palette == nullptr || palette->palNumEntries == 0) return 0;
  // An index past the palette's end takes entry 0 instead of reading beyond the entries in use.
  if (index >= palette->palNumEntries || index >= 256) index = 0;
  const PALETTEENTRY& e = palette->palPalEntry[index];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  // From 1 to 256 entries are accepted, which keeps the copy below within the object's table.
  if (lp == nullptr || lp->palVersion != 0x300 || lp->palNumEntries == 0 || lp->palNumEntries > 256) return nullptr;
  auto p = std::make_unique<PaletteObject>();
  *p = PaletteObject{};
  p->palVersion = 0x300;
  p->palNumEntries = lp->palNumEntries;
  std::memcpy(p->palPalEntry, lp->palPalEntry, sizeof(PALETTEENTRY) * lp->palNumEntries);
  Created().push_back(std::move(p));
  // The registry owns the object and the handle is its address, so DeleteObject can find it by
  // comparing pointers.
  return Created().back().get();
}

BOOL DeleteObject(HPALETTE palette) {
  const auto n = std::erase_if(Created(), [palette](const auto& p) { return p.get() == palette; });
  return n > 0 ? TRUE : FALSE;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr || palette == nullptr) return nullptr;
  // Selecting only swaps the pointer; the system palette changes when RealizePalette is called. A
  // null palette changes nothing, and the third argument has no effect.
  HPALETTE old = const_cast<HPALETTE>(dc->palette);
  dc->palette = palette;
  return old;
}

// Copies the selected palette into the system palette and returns how many entries really changed.
// The default palette is never realized.
UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr || dc->palette == &DefaultPalette()) return 0;
  Platform& p = P();
  // Only the active window's palette takes over the display; the others are shown
  // through their own palette all the same.
  if (dc->hwnd != nullptr && dc->hwnd != p.active) return 0;
  PALETTEENTRY* sys = System();
  UINT changed = 0;
  for (unsigned i = 0; i < dc->palette->palNumEntries && i < 256; ++i) {
    // With the static colours in force the twenty reserved entries are skipped; otherwise just the
    // first and the last are.
    if (p.systemPaletteUse == SYSPAL_STATIC ? Static(i) : (i == 0 || i == 255)) continue;
    const PALETTEENTRY& e = dc->palette->palPalEntry[i];
    if (sys[i].peRed == e.peRed && sys[i].peGreen == e.peGreen && sys[i].peBlue == e.peBlue) continue;
    sys[i] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
    ++changed;
  }
  // Windows are told only of a real change, so a handler that realizes the same palette again gets
  // 0 and sets off no further round of messages.
  if (changed > 0) {
    // The handles are copied first, because a message handler may open or close windows and so
    // change the list being walked.
    std::vector<HWND> all;
    for (auto& w : p.windows) all.push_back(w.get());
    for (HWND w : all) SendMessage(w, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(dc->hwnd), 0);
  }
  return changed;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  if (LiveDC(hdc) == nullptr || entries == nullptr || start >= 256) return 0;
  // Written as a subtraction so that a huge count can't overflow: start 250 with count 10 is cut
  // to 6.
  if (count > 256 - start) count = 256 - start;
  std::memcpy(entries, System() + start, sizeof(PALETTEENTRY) * count);
  return count;
}

UINT SetSystemPaletteUse(HDC hdc, UINT use) {
  if (LiveDC(hdc) == nullptr || (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC)) return 0;
  Platform& p = P();
  const UINT old = p.systemPaletteUse;
  p.systemPaletteUse = use;
  // Returning to static restores the reserved entries at once. Going to SYSPAL_NOSTATIC leaves the
  // colours as they are until a palette is realized.
  if (use == SYSPAL_STATIC) {
    PALETTEENTRY defaults[256];
    DefaultSystemPalette(defaults);
    PALETTEENTRY* sys = System();
    for (unsigned i = 0; i < 256; ++i)
      if (Static(i)) sys[i] = defaults[i];
  }
  return old;
}

void InstallPaletteDisplay() {
  // Static, so the address handed over stays valid after this function returns.
  static LayerPaletteDisplay display;
  SetPaletteDisplay(&display);
}
