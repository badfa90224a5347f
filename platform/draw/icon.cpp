/*
 * Loads, builds, draws and frees 32 x 32 icons held as ARGB pixels. LoadIcon either decodes a
 * resource or has a standard picture computed from geometric shapes, and both end in Adopt, which
 * stores the pixels under a new handle. DrawIcon turns client coordinates into framebuffer ones
 * and passes them to DrawIconOn, which blends the pixels in and marks the window dirty. All of
 * this works on one shared registry, where a handle is valid as long as its pixels are listed.
 */
#include "platform/draw/icon.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/internal.h"
#include "resources/resources.h"

namespace {

constexpr int kSide = 32;

struct IconPixels {
  std::vector<uint32_t> argb;  // top-down
  bool standard = false;
};

// A handle is the address of a CursorObject owned by objects, and icons holds its pixels. standard
// remembers the handle already made for each standard id.
struct IconRegistry {
  std::map<HICON, IconPixels> icons;
  std::vector<std::unique_ptr<CursorObject>> objects;
  std::map<uintptr_t, HICON> standard;
};

std::map<HICON, IconPixels>& Icons() { return Registry<IconRegistry>().icons; }

std::vector<std::unique_ptr<CursorObject>>& Objects() { return Registry<IconRegistry>().objects; }

// The object is held by unique_ptr, so its address, which is the handle, stays the same when the
// vector grows.
HICON Adopt(IconPixels pixels) {
  auto o = std::make_unique<CursorObject>();
  HICON h = o.get();
  Objects().push_back(std::move(o));
  Icons()[h] = std::move(pixels);
  return h;
}

// --- The standard icons, drawn as shapes and smoothed by sampling each pixel 4 x 4 ---

struct Rgba {
  float r, g, b, a;
};

// Distance from (x, y) to the nearest point of a segment, less the radius: negative inside, zero
// on the edge. Clamping t gives the round ends, and the small minimum avoids dividing by zero when
// both ends coincide.
float Capsule(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  const float dx = x1 - x0, dy = y1 - y0;
  float t = ((x - x0) * dx + (y - y0) * dy) / std::max(1e-6f, dx * dx + dy * dy);
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - radius;
}

float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Signed distance to the triangle with its top at (16, 2), its base at y 29.
float Triangle(float x, float y) {
  const float ax = 16, ay = 2.5f, bx = 30, by = 28.5f, cx = 2, cy = 28.5f;
  auto edge = [&](float px, float py, float qx, float qy) {
    const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
    return ((x - px) * ey - (y - py) * ex) / len;
  };
  // Each edge value is negative on the inner side, so the largest is negative only within all
  // three. Adding or subtracting a constant shrinks or grows the triangle with its corners still
  // sharp.
  return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

Rgba Over(Rgba under, Rgba top, float coverage) {
  const float a = top.a * coverage;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a),
          a + under.a * (1 - a)};
}

// Turns a distance into coverage over a one-pixel ramp: 1 from half a pixel inside, 0.5 on the
// edge, 0 from half a pixel outside.
float Inside(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

Rgba StandardSample(int kind, float x, float y) {
  Rgba c{0, 0, 0, 0};
  const Rgba white{1, 1, 1, 1}, black{0, 0, 0, 1}, blue{0, 0, 0.75f, 1};
  switch (kind) {
    case 0: {  // stop: a red disc with a white cross
      c = Over(c, {0.35f, 0, 0, 1}, Inside(Disc(x, y, 16, 16, 15)));
      c = Over(c, {0.86f, 0.05f, 0.05f, 1}, Inside(Disc(x, y, 16, 16, 13.8f)));
      // The smaller of two distances is the union of the two shapes, so both bars are painted as
      // one cross.
      const float cross =
          std::min(Capsule(x, y, 10.5f, 10.5f, 21.5f, 21.5f, 2.1f), Capsule(x, y, 21.5f, 10.5f, 10.5f, 21.5f, 2.1f));
      c = Over(c, white, Inside(cross));
      break;
    }
    case 1: {  // question: a white bubble with a blue question mark
      c = Over(c, black, Inside(Disc(x, y, 16, 15, 14.5f)));
      c = Over(c, black, Inside(Capsule(x, y, 8, 24, 6, 30.5f, 1.2f)));
      c = Over(c, white, Inside(Disc(x, y, 16, 15, 13.3f)));
      // The hook: a ring from the upper left round to the right, then down to the stem.
      const float ring = std::abs(std::hypot(x - 16, y - 11.5f) - 4.6f) - 1.9f;
      // y grows downwards, so this drops the ring's lower-left quarter. The 10.0f used there
      // instead is far enough outside to give no coverage.
      const bool arcPart = !(x < 16 && y > 11.5f);
      float d = arcPart ? ring : 10.0f;
      d = std::min(d, Capsule(x, y, 16, 16.1f, 16, 18.6f, 1.9f));
      d = std::min(d, Disc(x, y, 16, 23, 2.0f));
      c = Over(c, blue, Inside(d));
      break;
    }
    case 2: {  // warning: a yellow triangle with a black exclamation mark
      // The black shape is 0.6 larger than the triangle and the yellow one 1.3 smaller, which
      // leaves a rim of about 1.9 pixels.
      c = Over(c, black, Inside(Triangle(x, y) - 0.6f));
      c = Over(c, {1, 0.85f, 0.05f, 1}, Inside(Triangle(x, y) + 1.3f));
      const float d = std::min(Capsule(x, y, 16, 11, 16, 19.5f, 1.8f), Disc(x, y, 16, 24.3f, 1.9f));
      c = Over(c, black, Inside(d));
      break;
    }
    default: {  // information: a white bubble with a blue "i"
      c = Over(c, black, Inside(Disc(x, y, 16, 15, 14.5f)));
      c = Over(c, black, Inside(Capsule(x, y, 8, 24, 6, 30.5f, 1.2f)));
      c = Over(c, white, Inside(Disc(x, y, 16, 15, 13.3f)));
      const float d = std::min(Disc(x, y, 16, 8.5f, 2.1f), Capsule(x, y, 16, 13.5f, 16, 22, 2.0f));
      c = Over(c, blue, Inside(d));
      break;
    }
  }
  return c;
}

IconPixels Standard(int kind) {
  IconPixels p;
  p.standard = true;
  p.argb.resize(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Rgba s = StandardSample(kind, x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      // a is zero where no sample hit a shape; the test avoids dividing by it and leaves such a
      // pixel wholly zero.
      const auto chan = [&](float v) { return static_cast<uint32_t>(std::lround(a > 0 ? v / a * 255 : 0)); };
      // Alpha is the mean over 16 samples: 8 fully covered ones give 0.5 * 255, rounded to 128.
      p.argb[static_cast<size_t>(y) * kSide + x] =
          static_cast<uint32_t>(std::lround(a / 16 * 255)) << 24 | chan(r) << 16 | chan(g) << 8 | chan(b);
    }
  return p;
}

HICON StandardIcon(uintptr_t id) {
  auto& made = Registry<IconRegistry>().standard;
  int kind;
  switch (id) {
    case 32513: kind = 0; break;
    case 32514: kind = 1; break;
    case 32515: kind = 2; break;
    case 32512:
    case 32516: kind = 3; break;
    default: return nullptr;
  }
  // Made on first use and shared by later calls. The two ids of kind 3 look the same but get
  // separate handles, as the key is the id.
  HICON& h = made[id];
  if (h == nullptr) h = Adopt(Standard(kind));
  return h;
}

uint32_t Blend(uint32_t dst, uint32_t argb) {
  const unsigned a = argb >> 24;
  if (a == 255) return argb & 0xFFFFFF;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned d = dst >> shift & 0xFF, s = argb >> shift & 0xFF;
    // The 127 rounds the division by 255 to nearest: 255 over 0 at alpha 128 gives (32640 + 127) /
    // 255 = 128. The top byte of the result stays zero.
    out |= static_cast<uint32_t>((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

void DrawIconOn(HWND w, int x, int y, HICON icon, const RECT& clip) {
  auto it = Icons().find(icon);
  if (it == Icons().end() || LiveWindow(w) == nullptr) return;
  RECT r{x, y, x + kSide, y + kSide};
  if (!ClipRect(&r, clip) || !ClipRect(&r, RECT{0, 0, w->surfaceWidth, w->surfaceHeight})) return;
  for (int py = r.top; py < r.bottom; ++py)
    for (int px = r.left; px < r.right; ++px) {
      // Indexed from the icon's own corner, not from the clipped rectangle, so an icon cut at the
      // left or top shows its remaining part in the right place.
      const uint32_t s = it->second.argb[static_cast<size_t>(py - y) * kSide + (px - x)];
      if ((s >> 24) == 0) continue;
      uint32_t& d = w->pixels[static_cast<size_t>(py) * w->surfaceWidth + px];
      d = Blend(d, s);
    }
  MarkDirty(w, r);
}

// The pointer refers to the registry's own pixels and ends with DestroyIcon on that handle. On an
// unknown icon side is left unset.
const std::vector<uint32_t>* IconArgb(HICON icon, int* side) {
  auto it = Icons().find(icon);
  if (it == Icons().end()) return nullptr;
  *side = kSide;
  return &it->second.argb;
}

HICON LoadIcon(HINSTANCE, const char* name) {
  if (name == nullptr) return nullptr;
  if (IS_INTRESOURCE(name)) return StandardIcon(reinterpret_cast<uintptr_t>(name));
  const ResourceEntry* e = FindResource("ICON", name);
  // The header and the full colour table must be there before any field is read; the pixels' 1024
  // bytes are checked further down, once the format is known.
  if (e == nullptr || e->size < 40 + 1024) return nullptr;
  const unsigned char* d = e->data;
  auto get32 = [d](size_t at) {
    return static_cast<int32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24);
  };
  const int32_t header = get32(0), width = get32(4), height = get32(8);
  const int bits = d[14] | d[15] << 8;
  if (header != 40 || width != kSide || height != kSide || bits != 8) return nullptr;
  const size_t stride = 32, pixels = 40 + 256 * 4;
  if (e->size < pixels + stride * kSide) return nullptr;
  IconPixels p;
  p.argb.resize(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Rows are stored bottom-up: y 0 reads stored row 31. Index 0 is skipped, leaving the zero
      // from resize, whose alpha of 0 makes DrawIconOn pass over it.
      const unsigned index = d[pixels + static_cast<size_t>(kSide - 1 - y) * stride + x];
      if (index == 0) continue;
      const unsigned char* q = d + 40 + 4 * index;
      p.argb[static_cast<size_t>(y) * kSide + x] = 0xFF000000u | static_cast<uint32_t>(q[2]) << 16 | q[1] << 8 | q[0];
    }
  // Each load of a resource gives a new handle with its own copy of the pixels, which DestroyIcon
  // frees.
  return Adopt(std::move(p));
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  HWND w = DrawTarget(hdc);
  if (w == nullptr || Icons().count(icon) == 0) return FALSE;
  // Clipped to the client area before the shift by the menu's height, so an icon at a negative y
  // can't paint over the menu bar. One that is clipped away entirely still counts as drawn.
  RECT clip = hdc->clip;
  if (!ClipRect(&clip, RECT{0, 0, w->clientWidth, w->clientHeight})) return TRUE;
  const int m = w->menuHeight;
  DrawIconOn(w, x, y + m, icon, RECT{clip.left, clip.top + m, clip.right, clip.bottom + m});
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  auto it = Icons().find(icon);
  if (it == Icons().end()) return FALSE;
  // Standard icons stay, because the registry hands the same handle out again; the call just
  // reports success.
  if (it->second.standard) return TRUE;
  Icons().erase(it);
  std::erase_if(Objects(), [icon](const auto& o) { return o.get() == icon; });
  return TRUE;
}
