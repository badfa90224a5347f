#include "platform/draw/dibits.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/internal.h"

namespace {

// The colours of the last transfer, and what they were made from. A carried stone's step
// sends two small blocks through the same table; making the table again cost more than
// moving their pixels.
struct ColourCache {
  bool valid = false;
  UINT usage = 0;
  unsigned entries = 0;
  uint8_t table[4 * 256] = {};
  PaletteObject palette{};
  uint32_t lut[256] = {};
};

const uint32_t* ColourTable(const PaletteObject* palette, const uint8_t* table, unsigned entries, UINT usage) {
  static ColourCache cache;
  const size_t tableBytes = (usage == DIB_PAL_COLORS ? 2u : 4u) * entries;
  const unsigned palEntries =
      usage == DIB_PAL_COLORS && palette != nullptr ? std::min<unsigned>(palette->palNumEntries, 256) : 0;
  if (cache.valid && cache.usage == usage && cache.entries == entries && cache.palette.palNumEntries == palEntries &&
      std::memcmp(cache.table, table, tableBytes) == 0 &&
      std::memcmp(cache.palette.palPalEntry, palette != nullptr ? palette->palPalEntry : cache.palette.palPalEntry,
                  sizeof(PALETTEENTRY) * palEntries) == 0)
    return cache.lut;

  cache.valid = true;
  cache.usage = usage;
  cache.entries = entries;
  std::memcpy(cache.table, table, tableBytes);
  cache.palette.palNumEntries = static_cast<uint16_t>(palEntries);
  if (palEntries > 0) std::memcpy(cache.palette.palPalEntry, palette->palPalEntry, sizeof(PALETTEENTRY) * palEntries);
  std::fill(std::begin(cache.lut), std::end(cache.lut), 0u);
  for (unsigned v = 0; v < entries; ++v) {
    if (usage == DIB_PAL_COLORS) {
      const unsigned index = table[2 * v] | table[2 * v + 1] << 8;
      cache.lut[v] = ToPixel(PaletteColour(palette, index));
    } else {
      const uint8_t* q = table + 4 * v;
      cache.lut[v] = static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[0];
    }
  }
  return cache.lut;
}

}  // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFOHEADER* header, UINT usage, DWORD rop) {
  HWND w = DrawTarget(hdc);
  if (w == nullptr || bits == nullptr || header == nullptr || rop != SRCCOPY) return 0;
  if (destWidth != srcWidth || destHeight != srcHeight || srcWidth <= 0 || srcHeight <= 0) return 0;
  if (header->biBitCount != 8 || header->biCompression != 0 || header->biWidth <= 0 || header->biHeight <= 0) return 0;
  if (usage != DIB_PAL_COLORS && usage != DIB_RGB_COLORS) return 0;

  // The colour of every pixel value, through the table after the header.
  const auto* table = reinterpret_cast<const uint8_t*>(header) + header->biSize;
  const unsigned entries = header->biClrUsed != 0 ? std::min<unsigned>(header->biClrUsed, 256) : 256;
  const uint32_t* lut = ColourTable(hdc->palette, table, entries, usage);

  // Destination pixels that are inside the context, the client area and the picture.
  RECT r{xDest, yDest, xDest + destWidth, yDest + destHeight};
  if (!ClipRect(&r, hdc->clip) || !ClipRect(&r, RECT{0, 0, w->clientWidth, w->clientHeight})) return 0;
  r.left = std::max(r.left, xDest - xSrc);
  r.right = std::min(r.right, xDest - xSrc + header->biWidth);
  if (r.left >= r.right) return 0;

  const size_t stride = (static_cast<size_t>(header->biWidth) + 3) & ~size_t{3};
  const auto* pixels = static_cast<const uint8_t*>(bits);
  int rows = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    // Row j of the destination shows the picture's row ySrc + (h - 1 - j) counted from its bottom.
    const int fromBottom = ySrc + (destHeight - 1 - (y - yDest));
    if (fromBottom < 0 || fromBottom >= header->biHeight) continue;
    const uint8_t* in = pixels + stride * static_cast<size_t>(fromBottom) + (xSrc - xDest);
    uint32_t* out = &w->pixels[static_cast<size_t>(y + w->menuHeight) * w->surfaceWidth];
    for (int x = r.left; x < r.right; ++x) out[x] = lut[in[x]];
    ++rows;
  }
  if (rows > 0) MarkDirty(w, RECT{r.left, r.top + w->menuHeight, r.right, r.bottom + w->menuHeight});
  return rows;
}
