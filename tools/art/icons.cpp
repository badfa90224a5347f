// The About box's animation (a die tumbling through one full turn in seven frames) and
// the window icon (two stones and a question).
#include <array>

#include "tools/art/art.h"
#include "tools/art/indexed.h"
#include "tools/art/shading.h"

namespace {

struct Mat3 {
  float m[3][3];
  Vec3 operator*(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // For a rotation the transpose is also the inverse, which TumblingDie uses to go from view space
  // back to the die's own space.
  Mat3 T() const {
    Mat3 t{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t.m[i][j] = m[j][i];
    return t;
  }
};

// Rotation by angle a about the unit axis k.
Mat3 Rotation(Vec3 k, float a) {
  // At a = 0 this gives c = 1 and s = t = 0, hence the identity, so the first animation frame
  // shows the tilt alone.
  float c = std::cos(a), s = std::sin(a), t = 1 - c;
  return {{{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
           {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
           {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}}};
}

// Tells whether a point of a face lies on a pip; u and v run from -1 to 1 across the face. The
// outer pips reach 0.56 + 0.21 = 0.77, short of the darkened rim that starts at 0.9. Any value
// outside 1 to 5 is drawn as six.
bool Pip(int value, float u, float v) {
  auto at = [&](float px, float py) { return std::hypot(u - px, v - py) < 0.21f; };
  const float a = -0.56f, b = 0.56f;
  switch (value) {
    case 1: return std::hypot(u, v) < 0.32f;
    case 2: return at(b, a) || at(a, b);
    case 3: return at(b, a) || at(0, 0) || at(a, b);
    case 4: return at(a, a) || at(b, a) || at(a, b) || at(b, b);
    case 5: return at(a, a) || at(b, a) || at(a, b) || at(b, b) || at(0, 0);
    default: return at(a, a) || at(a, 0) || at(a, b) || at(b, a) || at(b, 0) || at(b, b);
  }
}

// The die seen along the view axis, turned by `turn`; x and y in -1..1, y down.
Sample TumblingDie(float x, float y, const Mat3& turn) {
  const float h = 0.58f;
  // The ray is turned into the die's space instead of turning the die, so the hit test works on an
  // axis-aligned cube of half-width h.
  Mat3 back = turn.T();
  Vec3 o = back * Vec3{x, y, -3}, d = back * Vec3{0, 0, 1};
  float tNear = -1e9f, tFar = 1e9f;
  int axis = 0;
  const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to this pair of faces either misses the cube altogether or is not limited by
    // them; dividing would blow up.
    if (std::fabs(dc[k]) < 1e-6f) {
      if (std::fabs(oc[k]) > h) return {{}, 0};
      continue;
    }
    float t1 = (-h - oc[k]) / dc[k], t2 = (h - oc[k]) / dc[k];
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside the cube only after entering all three slabs, so the latest entry is the
    // visible face, and axis remembers which one.
    if (t1 > tNear) tNear = t1, axis = k;
    tFar = std::min(tFar, t2);
  }
  if (tNear > tFar) return {{}, 0};
  float p[3] = {oc[0] + dc[0] * tNear, oc[1] + dc[1] * tNear, oc[2] + dc[2] * tNear};
  float sign = p[axis] > 0 ? 1.0f : -1.0f;
  // Opposite faces add up to seven.
  static const int kValue[3][2] = {{5, 2}, {4, 3}, {6, 1}};  // [axis][positive side]
  int value = kValue[axis][sign > 0];
  // The two remaining axes, taken cyclically and scaled by h, become the face coordinates.
  float u = p[(axis + 1) % 3] / h, v = p[(axis + 2) % 3] / h;
  Vec3 local{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
  Vec3 n = turn * local;
  // The ray travels along +z, so a visible face has a normal with negative z until it is flipped.
  n = {n.x, n.y, -n.z};  // towards the viewer
  float rim = std::max(std::fabs(u), std::fabs(v));
  Rgb base = Hex(0xF6EEDC);
  if (Pip(value, u, v)) base = value == 1 ? Hex(0xC8202C) : Hex(0x24202E);
  Rgb c = Lit(base, n, 0.45f, 16);
  if (rim > 0.9f) c = Mix(c, Hex(0x5A4A3A), Smooth(0.9f, 1.0f, rim));
  return {c, 1};
}

Canvas AnimationStrip() {
  // Normalised because Rotation yields a true rotation only for a unit axis.
  const Vec3 axis = Normalize({0.8f, 1.0f, 0.35f});
  const Mat3 tilt = Rotation(Normalize({1, 0, 0}), 0.5f);
  return Supersample(32 * 7, 32, 4, [&](float x, float y) -> Sample {
    int frame = int(x) / 32;
    // Steps of a seventh of a turn: an eighth frame would equal the first, so the animation loops
    // without a repeated picture.
    Mat3 turn = Rotation(axis, 2 * 3.14159265f * frame / 7);
    // Compose: the tilt first, then the tumble.
    Mat3 both{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) both.m[i][j] += turn.m[i][k] * tilt.m[k][j];
    // Recentres on the frame: x = 40 is in frame 1 and gives -8 / 15.5, about -0.52. A cube corner
    // lies at most 0.58 * sqrt(3), about 1.005, from the centre, or 15.6 pixels, so no frame
    // spills into its neighbour.
    float lx = (x - frame * 32 - 16) / 15.5f, ly = (y - 16) / 15.5f;
    return TumblingDie(lx, ly, both);
  });
}

Sample StoneAt(float x, float y, float cx, float cy, float r, Rgb base) {
  float d = std::hypot(x - cx, y - cy);
  if (d > r) return {{}, 0};
  if (d > r - 1.2f) return {base * 0.3f, 1};
  float tilt = d < r * 0.6f ? 0.1f * d / r : 0.2f + 0.6f * Smooth(r * 0.6f, r - 1, d);
  return {Lit(base, Tilted(x - cx, y - cy, tilt), 0.9f, 24), 1};
}

Canvas WindowIcon() {
  return Supersample(32, 32, 4, [](float x, float y) -> Sample {
    Sample s{{}, 0};
    Sample red = StoneAt(x, y, 11.5f, 11.5f, 10.5f, Hex(0xC81E34));
    if (red.a > 0) s = red;
    Sample blue = StoneAt(x, y, 20.5f, 20.5f, 10.5f, Hex(0x2456D8));
    if (blue.a > 0) s = blue;
    float q = SdText(x, y, "?", 15.5f, 12.5f, 2.0f, 0.1f);
    // The dark halo is limited to the blue stone. White must come after it, since points inside
    // the glyph pass this test too.
    if (q < 1.2f && blue.a > 0) s = {Hex(0x0C1030), 1};
    if (q < 0) s = {Hex(0xFFFFFF), 1};
    return s;
  });
}

// A packed icon: its own colour table, index 0 transparent.
std::vector<uint8_t> Icon(const Indexed& img, const Palette& pal) { return PackedDib(img, pal); }

}  // namespace

std::vector<Resource> MakeIcons() {
  std::vector<Resource> out;
  Palette pal{};
  // The strip is reduced as a whole, so the seven frames share one palette and colours do not
  // shift between them. Colours start at index 1 to keep 0 for transparency.
  Indexed strip = Reduce(AnimationStrip(), pal, 1, 255, 0.3f);
  for (int f = 0; f < 7; ++f) {
    Indexed frame(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) frame.at(x, y) = strip.at(f * 32 + x, y);
    out.push_back({"ICON", "ANICON" + std::to_string(f), Icon(frame, pal)});
  }
  Palette own{};
  // Icon takes the palette by reference and reads it only after Reduce has filled it.
  out.push_back({"ICON", "aawopple", Icon(Reduce(WindowIcon(), own, 1, 255, 0.3f), own)});
  return out;
}
