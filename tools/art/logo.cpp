// The maker's logo: Pipwhistle Softworks, a die that whistles its own tune.
#include <array>

#include "tools/art/art.h"
#include "tools/art/indexed.h"
#include "tools/art/shading.h"

namespace {

struct P2 {
  float x, y;
};

// Face coordinates (u, v in 0..1) of point p in the parallelogram o + u*eu + v*ev.
bool FaceUv(P2 p, P2 o, P2 eu, P2 ev, float& u, float& v) {
  float det = eu.x * ev.y - eu.y * ev.x;
  float px = p.x - o.x, py = p.y - o.y;
  u = (px * ev.y - py * ev.x) / det;
  v = (eu.x * py - eu.y * px) / det;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

const Rgb kInk = Hex(0x24140E);

Sample Over(Sample under, Rgb c, float a = 1) { return {Mix(under.c, c, a), std::max(under.a, a)}; }

// One eighth note: head at (x, y), stem up, a flag to the right.
float SdNote(float x, float y, float hx, float hy, float size) {
  float k = size / 10;
  float rx = (x - hx) * std::cos(0.45f) + (y - hy) * std::sin(0.45f);
  float ry = -(x - hx) * std::sin(0.45f) + (y - hy) * std::cos(0.45f);
  float head = SdEllipse(rx, ry, 0, 0, 5.2f * k, 3.6f * k);
  float sx = hx + 4.4f * k, top = hy - 22 * k;
  float stem = SdSegment(x, y, sx, hy - 1 * k, sx, top, 1.2f * k);
  float flag = SdSegment(x, y, sx, top, sx + 6 * k, top + 9 * k, 1.4f * k);
  flag = std::min(flag, SdSegment(x, y, sx + 6 * k, top + 9 * k, sx + 4 * k, top + 14 * k, 1.3f * k));
  return std::min({head, stem, flag});
}

Sample Scene(float x, float y) {
  // Night sky, warm spotlight behind the die.
  Rgb sky = Mix(Hex(0x12233F), Hex(0x3B1D4D), Clamp01(y / 256));
  float glow = std::exp(-std::pow(std::hypot(x - 118, y - 124) / 105, 2.0f));
  Sample s{Mix(sky, Hex(0xE8924A), 0.55f * glow), 1};
  // Twinkles.
  int cx = int(x) / 16, cy = int(y) / 16;
  // None behind the motto, where they would read as letters.
  if (Hash(cx, cy, 401) > 0.8f && (y < 212 || y > 240)) {
    float sx = cx * 16 + 3 + Hash(cx, cy, 402) * 10, sy = cy * 16 + 3 + Hash(cx, cy, 403) * 10;
    float r = 0.6f + 1.6f * Hash(cx, cy, 404);
    float dx = std::fabs(x - sx), dy = std::fabs(y - sy);
    float star = std::min(dx * 3 + dy, dx + dy * 3) - r * 3;
    if (star < 0) s = Over(s, Hex(0xFFF6D0), Clamp01(-star / 2) * 0.9f);
  }

  // The die, an isometric cube: top, left and right faces.
  const float cx0 = 118, cy0 = 124, e = 58;
  const P2 c{cx0, cy0}, top{cx0, cy0 - e}, left{cx0 - e * 0.866f, cy0 - e / 2}, right{cx0 + e * 0.866f, cy0 - e / 2};
  const P2 bottom{cx0, cy0 + e};
  // A soft shadow on the ground below it.
  float shadow = SdEllipse(x, y, cx0 + 6, cy0 + e + 6, 62, 11);
  if (shadow < 6) s = Over(s, Hex(0x0A0612), 0.55f * Clamp01((6 - shadow) / 12));

  float u, v;
  P2 p{x, y};
  Rgb face;
  bool hit = false;
  if (FaceUv(p, left, {top.x - left.x, top.y - left.y}, {c.x - left.x, c.y - left.y}, u, v)) {
    // Top: one big red pip, like a hat.
    face = Mix(Hex(0xFFF8E8), Hex(0xEFE2C8), (u + v) / 2);
    float d = std::hypot(u - 0.5f, v - 0.5f);
    if (d < 0.2f) face = Mix(Hex(0xE8343C), Hex(0x8E1420), Clamp01((u - v + 0.4f) / 0.8f)), hit = true;
    if (d < 0.07f && u < 0.5f) face = Hex(0xFF9C9C);
    hit = true;
  } else if (FaceUv(p, left, {c.x - left.x, c.y - left.y}, {0, e}, u, v)) {
    // Front: the face that whistles.
    face = Mix(Hex(0xF1E4C9), Hex(0xD9C6A2), v);
    for (float ex : {0.3f, 0.72f}) {
      float d = std::hypot((u - ex) * 1.0f, (v - 0.36f) * 1.25f);
      if (d < 0.12f) face = Hex(0x1C1620);
      if (std::hypot(u - ex + 0.035f, v - 0.32f) < 0.035f) face = Hex(0xFFFFFF);
    }
    for (float ex : {0.16f, 0.86f})
      if (std::hypot(u - ex, (v - 0.6f) * 1.6f) < 0.09f) face = Mix(face, Hex(0xF08A8A), 0.6f);
    // Pursed lips.
    float m = std::hypot((u - 0.56f) * 1.1f, v - 0.68f);
    if (m < 0.085f) face = m < 0.045f ? Hex(0x3A0E14) : Hex(0xC8485A);
    hit = true;
  } else if (FaceUv(p, c, {right.x - c.x, right.y - c.y}, {0, e}, u, v)) {
    // Right: three pips, in the shade.
    face = Mix(Hex(0xC9B48E), Hex(0xA48E6A), v);
    const float pips[3][2] = {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}};
    for (const auto& q : pips)
      if (std::hypot(u - q[0], v - q[1]) < 0.1f) face = Mix(Hex(0x2A2230), Hex(0x4A3E50), u);
    hit = true;
  }
  (void)bottom;
  if (hit) s = Over(s, face);
  // Dark edges of the cube.
  float edge = std::min(
      {SdSegment(x, y, top.x, top.y, left.x, left.y, 0), SdSegment(x, y, top.x, top.y, right.x, right.y, 0),
       SdSegment(x, y, left.x, left.y, c.x, c.y, 0), SdSegment(x, y, right.x, right.y, c.x, c.y, 0),
       SdSegment(x, y, c.x, c.y, bottom.x, bottom.y, 0), SdSegment(x, y, left.x, left.y, left.x, left.y + e, 0),
       SdSegment(x, y, right.x, right.y, right.x, right.y + e, 0),
       SdSegment(x, y, left.x, left.y + e, bottom.x, bottom.y, 0),
       SdSegment(x, y, right.x, right.y + e, bottom.x, bottom.y, 0)});
  if (edge < 2.2f) s = Over(s, kInk);

  // The tune: notes rising from the lips towards the name.
  const float notes[3][3] = {{174, 130, 7}, {196, 100, 9}, {182, 62, 11}};
  for (const auto& n : notes) {
    float d = SdNote(x, y, n[0], n[1], n[2] * 1.6f);
    if (d < 2) s = Over(s, kInk);
    if (d < 0) s = Over(s, Mix(Hex(0xFFE27A), Hex(0xE09A2A), Clamp01((y - n[1] + 20) / 30)));
  }

  // The name: bubbly gold letters with a dark outline and a drop shadow.
  const char* name = "PIPWHISTLE";
  const float cell = 3.9f, nx = 224, ny = 88;
  float ds = SdText(x - 4, y - 4, name, nx, ny, cell, 0.22f);
  if (ds < 2.4f) s = Over(s, Hex(0x08040C), 0.6f);
  float d = SdText(x, y, name, nx, ny, cell, 0.22f);
  if (d < 2.4f) s = Over(s, kInk);
  if (d < 0) {
    float t = Clamp01((y - ny) / (7 * cell));
    Rgb gold = Mix(Hex(0xFFF0A8), Hex(0xD8861C), t);
    if (d > -1.2f && t < 0.5f) gold = Mix(gold, Hex(0xFFFFFF), 0.5f);
    s = Over(s, gold);
  }
  const char* works = "SOFTWORKS";
  const float wc = 3.0f, wx = nx + (TextWidth(name, cell) - TextWidth(works, wc)) / 2, wy = ny + 7 * cell + 16;
  float dw = SdText(x, y, works, wx, wy, wc, 0.15f);
  if (dw < 1.8f) s = Over(s, kInk);
  if (dw < 0) s = Over(s, Mix(Hex(0xE6D8FF), Hex(0x9C86D8), Clamp01((y - wy) / (7 * wc))));
  // A rule either side of the second word.
  if (std::fabs(y - (wy + 3.5f * wc)) < 1.2f &&
      ((x > nx + 4 && x < wx - 10) || (x > wx + TextWidth(works, wc) + 10 && x < nx + TextWidth(name, cell) - 4)))
    s = Over(s, Hex(0xC8A8FF), 0.8f);

  const char* motto = "games that whistle while they work";
  const float mc = 1.6f, mx = 240 - TextWidth(motto, mc) / 2, my = 222;
  if (SdText(x, y, motto, mx, my, mc) < 0) s = Over(s, Hex(0xF6E6C8), 0.9f);
  return s;
}

}  // namespace

std::vector<Resource> MakeLogo() {
  Palette pal{};
  PutStaticColours(pal);
  Indexed logo = Reduce(Supersample(480, 256, 3, Scene), pal, 10, 236, 0.5f);
  return {{"BITMAP", "ZEKLOGO", PackedDib(logo, pal)}};
}
