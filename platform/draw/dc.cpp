/*
 * Keeps the live device contexts and GDI objects in a registry and checks handles by searching it,
 * so a stale handle is compared but not followed. GetDC fills a new context with a stock font, pen
 * and brush, and SelectObject puts others in their place. An object's selected count tells how
 * many context slots hold it, and DeleteObject refuses while that is above zero. FillClient writes
 * straight into the pixels of the context's window.
 */
#include "platform/draw/dc.h"

#include <algorithm>

#include "platform/draw/text.h"
#include "platform/internal.h"

namespace {

// The entries of stock point at objects owned by the objects list; they are filled on first use
// and stay null for unused indices.
struct GdiRegistry {
  std::vector<std::unique_ptr<DeviceContext>> contexts;
  std::vector<std::unique_ptr<GdiObject>> objects;
  HGDIOBJ stock[SYSTEM_FONT + 1] = {};
};

std::vector<std::unique_ptr<DeviceContext>>& Contexts() { return Registry<GdiRegistry>().contexts; }

std::vector<std::unique_ptr<GdiObject>>& Objects() { return Registry<GdiRegistry>().objects; }

GdiObject* Stock(std::unique_ptr<GdiObject> object) {
  object->stock = true;
  return AdoptObject(std::move(object));
}

// Moves one use from the old object to the new one; selecting the same object again leaves its
// count unchanged. The object must not be null.
void Swap(HGDIOBJ* slot, HGDIOBJ object) {
  if (*slot != nullptr) --(*slot)->selected;
  *slot = object;
  ++object->selected;
}

}  // namespace

DeviceContext* LiveDC(HDC hdc) {
  for (auto& c : Contexts())
    if (c.get() == hdc) return hdc;
  return nullptr;
}

// The objects outlive the contexts, so their counts are given back first; otherwise they could
// never be deleted.
void ForgetDeviceContexts() {
  for (auto& c : Contexts())
    for (HGDIOBJ o : {c->font, c->pen, c->brush})
      if (o != nullptr) --o->selected;
  Contexts().clear();
}

// The list holds pointers, so the returned handle stays valid when the list grows.
HGDIOBJ AdoptObject(std::unique_ptr<GdiObject> object) {
  Objects().push_back(std::move(object));
  return Objects().back().get();
}

bool IsObject(HGDIOBJ object) {
  for (auto& o : Objects())
    if (o.get() == object) return true;
  return false;
}

const PaletteObject& DefaultPalette() {
  static const PaletteObject palette = [] {
    PaletteObject p{};
    PALETTEENTRY all[256];
    DefaultSystemPalette(all);
    p.palVersion = 0x300;
    p.palNumEntries = 20;
    // Takes the first ten and last ten of the 256 system colours: entry 9 comes from 9, entry 10
    // from 246 and entry 19 from 255.
    for (int i = 0; i < 20; ++i) p.palPalEntry[i] = all[i < 10 ? i : 236 + i];
    return p;
  }();
  return palette;
}

COLORREF SysColour(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case 15: return RGB(192, 192, 192);  // button face
    case 8: return RGB(0, 0, 0);         // window text
    default: return RGB(192, 192, 192);
  }
}

// Returns false when there is no colour to paint with: a null handle, a null brush or something
// that is not a live brush. Values up to 64 are handled before the object lookup because they are
// numbers, not pointers: 16 means system colour 15, the button face.
bool BrushColour(HBRUSH brush, COLORREF* colour) {
  const auto raw = reinterpret_cast<uintptr_t>(brush);
  if (raw == 0) return false;
  // A class background may name a system colour as its index plus one.
  if (raw <= 64) {
    *colour = SysColour(static_cast<int>(raw) - 1);
    return true;
  }
  if (!IsObject(brush) || brush->kind != GdiObject::Kind::Brush) return false;
  const auto* b = static_cast<const BrushObject*>(brush);
  if (b->null) return false;
  *colour = b->color;
  return true;
}

// Narrows *r in place, even when nothing is left; on false it may be inverted and should not be
// used.
bool ClipRect(RECT* r, const RECT& clip) {
  r->left = std::max(r->left, clip.left);
  r->top = std::max(r->top, clip.top);
  r->right = std::min(r->right, clip.right);
  r->bottom = std::min(r->bottom, clip.bottom);
  return r->left < r->right && r->top < r->bottom;
}

HWND DrawTarget(HDC hdc) {
  DeviceContext* dc = LiveDC(hdc);
  return dc != nullptr ? LiveWindow(dc->hwnd) : nullptr;
}

void FillClient(HDC hdc, const RECT& rect, COLORREF colour) {
  HWND w = DrawTarget(hdc);
  if (w == nullptr) return;
  RECT r = rect;
  // The context's clip was set earlier, so the window's present size is applied as well to keep
  // the writes inside its client area.
  if (!ClipRect(&r, hdc->clip) || !ClipRect(&r, RECT{0, 0, w->clientWidth, w->clientHeight})) return;
  const uint32_t px = ToPixel(colour);
  // The client area starts below the menu bar in the window's surface: with a bar 20 pixels high,
  // client row 5 is surface row 25. The dirty rectangle is moved down by the same amount.
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(&w->pixels[static_cast<size_t>(y + w->menuHeight) * w->surfaceWidth + r.left], r.right - r.left, px);
  MarkDirty(w, RECT{r.left, r.top + w->menuHeight, r.right, r.bottom + w->menuHeight});
}

HDC GetDC(HWND hwnd) {
  HWND w = nullptr;
  // A null hwnd is accepted and gets an empty clip, but a handle to a window that no longer lives
  // gives no context.
  if (hwnd != nullptr && (w = LiveWindow(hwnd)) == nullptr) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->hwnd = w;
  dc->clip = w != nullptr ? RECT{0, 0, w->clientWidth, w->clientHeight} : RECT{0, 0, 0, 0};
  dc->palette = &DefaultPalette();
  Swap(&dc->font, GetStockObject(SYSTEM_FONT));
  Swap(&dc->pen, GetStockObject(BLACK_PEN));
  Swap(&dc->brush, GetStockObject(WHITE_BRUSH));
  Contexts().push_back(std::move(dc));
  return Contexts().back().get();
}

// The window argument is ignored. A context that is unknown or already released gives 0.
int ReleaseDC(HWND, HDC hdc) {
  auto& all = Contexts();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->get() != hdc) continue;
    for (HGDIOBJ o : {hdc->font, hdc->pen, hdc->brush})
      if (o != nullptr) --o->selected;
    all.erase(it);
    return 1;
  }
  return 0;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (LiveDC(hdc) == nullptr || !HaveBackend()) return 0;
  const int bits = CurrentBackend().DisplayBitsPerPixel();
  // Up to 8 bits the display counts as a palette device: 8 bits report 20 colours and a palette of
  // 256. Deeper displays report -1 colours and no palette.
  switch (index) {
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case NUMCOLORS: return bits <= 8 ? 20 : -1;
    case SIZEPALETTE: return bits <= 8 ? 1 << bits : 0;
    case RASTERCAPS: return bits <= 8 ? RC_PALETTE : 0;
    default: return 0;
  }
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > SYSTEM_FONT) return nullptr;
  // A reference into the table, so that assigning made below also stores the object for later
  // calls.
  HGDIOBJ& made = Registry<GdiRegistry>().stock[index];
  if (made != nullptr) return made;
  switch (index) {
    case WHITE_BRUSH: made = Stock(std::make_unique<BrushObject>(false, RGB(255, 255, 255))); break;
    case BLACK_BRUSH: made = Stock(std::make_unique<BrushObject>(false, RGB(0, 0, 0))); break;
    case NULL_BRUSH: made = Stock(std::make_unique<BrushObject>(true, 0)); break;
    case WHITE_PEN: made = Stock(std::make_unique<PenObject>(false, RGB(255, 255, 255))); break;
    case BLACK_PEN: made = Stock(std::make_unique<PenObject>(false, RGB(0, 0, 0))); break;
    case NULL_PEN: made = Stock(std::make_unique<PenObject>(true, 0)); break;
    case SYSTEM_FONT:
      made = CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, nullptr);
      // The font does not pass through Stock, so it is marked here; DeleteObject then leaves it
      // alone.
      if (made != nullptr) made->stock = true;
      break;
    default: break;
  }
  return made;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr || !IsObject(object)) return nullptr;
  HGDIOBJ* slot = object->kind == GdiObject::Kind::Font  ? &dc->font
                  : object->kind == GdiObject::Kind::Pen ? &dc->pen
                                                         : &dc->brush;
  // The old handle is read before Swap overwrites the slot; callers can select it again to restore
  // the context.
  HGDIOBJ old = *slot;
  Swap(slot, object);
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!IsObject(object)) return FALSE;
  // Deleting a stock object reports success but leaves it in place, since the stock table still
  // points at it.
  if (object->stock) return TRUE;
  if (object->selected > 0) return FALSE;
  std::erase_if(Objects(), [object](const auto& o) { return o.get() == object; });
  return TRUE;
}
