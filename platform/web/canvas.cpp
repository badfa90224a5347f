/*
 * Paints overlapping window layers into one device-sized pixel buffer and tracks what changed.
 * Vector order is stacking order: painting runs forward, so later layers cover earlier ones, while
 * hit testing runs backward to meet the topmost first. Compose clears an area, redraws the layers
 * crossing it and widens the pending dirty rectangle, which TakeDirty hands over once. Changing a
 * layer's fields repaints nothing by itself; the caller composes its old and new bounds.
 */
#include "platform/web/canvas.h"

#include <algorithm>

namespace {

// Shrinks r in place; on false it may be left inside out.
bool Intersect(RECT* r, const RECT& with) {
  r->left = std::max(r->left, with.left);
  r->top = std::max(r->top, with.top);
  r->right = std::min(r->right, with.right);
  r->bottom = std::min(r->bottom, with.bottom);
  return r->left < r->right && r->top < r->bottom;
}

}  // namespace

void Canvas::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  frame_.assign(static_cast<size_t>(width_) * height_, kBackground);
  Compose(RECT{0, 0, width_, height_});
}

// The reference points into a vector, so the next Add, Remove or Raise can invalidate it.
Canvas::Layer& Canvas::Add(const void* key) {
  Remove(key);
  layers_.push_back(Layer{});
  layers_.back().key = key;
  return layers_.back();
}

void Canvas::Remove(const void* key) {
  auto it = std::find_if(layers_.begin(), layers_.end(), [key](const Layer& l) { return l.key == key; });
  if (it == layers_.end()) return;
  // Taken before the erase, as the uncovered area is repainted afterwards.
  const RECT gone = Bounds(*it);
  const bool shown = it->shown;
  layers_.erase(it);
  if (shown) Compose(gone);
}

Canvas::Layer* Canvas::Find(const void* key) {
  for (Layer& l : layers_)
    if (l.key == key) return &l;
  return nullptr;
}

void Canvas::Raise(const void* key) {
  auto it = std::find_if(layers_.begin(), layers_.end(), [key](const Layer& l) { return l.key == key; });
  if (it == layers_.end() || it + 1 == layers_.end()) return;
  Layer l = *it;
  layers_.erase(it);
  layers_.push_back(l);
  if (l.shown) Compose(Bounds(l));
}

RECT Canvas::Bounds(const Layer& l) {
  return RECT{l.x, l.y - l.caption, l.x + l.width * l.scale, l.y + l.height * l.scale};
}

const Canvas::Layer* Canvas::LayerAt(int x, int y) const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    if (!it->shown) continue;
    const RECT b = Bounds(*it);
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return &*it;
  }
  return nullptr;
}

void Canvas::Compose(const RECT& area) {
  RECT r = area;
  if (!Intersect(&r, RECT{0, 0, width_, height_})) return;
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(&frame_[static_cast<size_t>(y) * width_ + r.left], r.right - r.left, kBackground);
  for (const Layer& l : layers_) {
    if (!l.shown || l.pixels == nullptr || l.scale < 1) continue;
    RECT part = Bounds(l);
    if (!Intersect(&part, r)) continue;
    const int rowWidth = l.width * l.scale;
    // Caption pixels are already at device size and are copied one to one. The loop leaves
    // part.top at the first framebuffer row to paint.
    for (; part.top < part.bottom && part.top < l.y; ++part.top) {
      if (l.captionPixels == nullptr) continue;
      const uint32_t* src = l.captionPixels + static_cast<size_t>(part.top - (l.y - l.caption)) * rowWidth;
      std::copy(src + (part.left - l.x), src + (part.right - l.x),
                &frame_[static_cast<size_t>(part.top) * width_ + part.left]);
    }
    for (int y = part.top; y < part.bottom; ++y) {
      const uint32_t* src = l.pixels + static_cast<size_t>((y - l.y) / l.scale) * l.width;
      uint32_t* dst = &frame_[static_cast<size_t>(y) * width_];
      int x = part.left;
      int sx = (x - l.x) / l.scale;
      // Clipping can start inside an enlarged pixel: with l.x 10, scale 3 and x 14, sx is 1 and
      // left is 2, so columns 14 and 15 take pixel 1 and pixel 2 starts at 16.
      int left = l.scale - (x - l.x) % l.scale;  // copies of this source pixel still due
      while (x < part.right) {
        const int n = std::min(left, part.right - x);
        std::fill_n(dst + x, n, src[sx]);
        x += n;
        ++sx;
        left = l.scale;
      }
    }
  }
  if (!dirty_) {
    dirtyRect_ = r;
    dirty_ = true;
    return;
  }
  // One bounding box is kept, so two distant changes also mark everything between them.
  dirtyRect_.left = std::min(dirtyRect_.left, r.left);
  dirtyRect_.top = std::min(dirtyRect_.top, r.top);
  dirtyRect_.right = std::max(dirtyRect_.right, r.right);
  dirtyRect_.bottom = std::max(dirtyRect_.bottom, r.bottom);
}

bool Canvas::TakeDirty(RECT* r) {
  if (!dirty_) return false;
  *r = dirtyRect_;
  dirty_ = false;
  return true;
}
