#include "platform/draw/shapes.h"

#include <algorithm>

#include "platform/internal.h"

namespace {

// Whether the centre of pixel (x, y) lies in the ellipse of centre (cx, cy) and radii rx, ry.
bool Inside(int x, int y, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  HWND w = DrawTarget(hdc);
  if (w == nullptr) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const auto* pen = static_cast<const PenObject*>(hdc->pen);
  COLORREF fill = 0;
  const bool filled = BrushColour(hdc->brush, &fill);
  const bool outlined = pen != nullptr && !pen->null;

  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  RECT r{left, top, right, bottom};
  if (!ClipRect(&r, hdc->clip) || !ClipRect(&r, RECT{0, 0, w->clientWidth, w->clientHeight})) return TRUE;
  const uint32_t penPixel = outlined ? ToPixel(pen->color) : 0, fillPixel = ToPixel(fill);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = &w->pixels[static_cast<size_t>(y + w->menuHeight) * w->surfaceWidth];
    for (int x = r.left; x < r.right; ++x) {
      if (!Inside(x, y, cx, cy, rx, ry)) continue;
      // The pen is the one-pixel ring between the ellipse and one a pixel smaller.
      if (outlined && !Inside(x, y, cx, cy, rx - 1, ry - 1)) row[x] = penPixel;
      else if (filled) row[x] = fillPixel;
    }
  }
  MarkDirty(w, RECT{r.left, r.top + w->menuHeight, r.right, r.bottom + w->menuHeight});
  return TRUE;
}
