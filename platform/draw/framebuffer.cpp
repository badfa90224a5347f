// Showing what the program drew: each window's framebuffer keeps a dirty rectangle, which
// goes to the backend whenever the program waits.
#include <algorithm>

#include "platform/internal.h"

// Grows the pending area to the smallest rectangle holding both, so marks in two opposite corners
// make everything between them go out too. Nothing is clipped here; PresentAll does that.
void MarkDirty(HWND w, const RECT& r) {
  if (!w->dirty) {
    w->dirty = r;
    return;
  }
  RECT& d = *w->dirty;
  d = {std::min(d.left, r.left), std::min(d.top, r.top), std::max(d.right, r.right), std::max(d.bottom, r.bottom)};
}

void PresentAll() {
  if (!HaveBackend()) return;
  for (auto& w : P().windows) {
    if (!w->dirty || !w->visible || w->minimized || w->native == nullptr) continue;
    RECT r = *w->dirty;
    // Cleared only once the checks above have passed, so a hidden or minimized window keeps its
    // mark for a later call.
    w->dirty.reset();
    if (ClipRect(&r, RECT{0, 0, w->surfaceWidth, w->surfaceHeight}))
      CurrentBackend().Present(w.get(), r, ScaleOf(w.get()));
  }
}

void ScaleBlit(const uint32_t* src, int srcPitch, const RECT& r, int scale, uint32_t* dst, int dstPitch) {
  for (int y = r.top; y < r.bottom; ++y) {
    const uint32_t* in = src + static_cast<size_t>(y) * srcPitch;
    // dst is the start of the whole scaled image, not of r, and pitches count pixels: at scale 2,
    // column 3 lands on columns 6 and 7.
    uint32_t* out = dst + static_cast<size_t>(y) * scale * dstPitch + static_cast<size_t>(r.left) * scale;
    uint32_t* row = out;
    for (int x = r.left; x < r.right; ++x)
      for (int k = 0; k < scale; ++k) *row++ = in[x];
    const size_t width = static_cast<size_t>(r.right - r.left) * scale;
    for (int k = 1; k < scale; ++k) std::copy_n(out, width, out + static_cast<size_t>(k) * dstPitch);
  }
}
