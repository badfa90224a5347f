// The two board themes, their stones and the shared dice.
//
// Palette plan (both boards): the dice own entries 200-223, identical in both palettes,
// so the one dice picture looks the same on either board. Wopple: board 10-137, stones
// 138-168 and 169-199. Zek, the low-colour theme: board 43-80 (38 colours), stones
// 164-179 and 180-195.
#include "tools/art/art.h"
#include "tools/art/indexed.h"
#include "tools/art/shading.h"

namespace {

constexpr int kW = 480, kH = 256;
constexpr int kDiceFirst = 200, kDiceCount = 24;

struct Theme {
  Rgb tileLight[2], tileDark[2];  // the two lane tones
  Rgb bandDark, bandLight;        // the frame bands
  Rgb railDark, railLight;        // metal rails and lettering
  Rgb trayDark, trayLight;        // the home trays
  Rgb plate;                      // behind the white panel texts
  bool stone;                     // speckled stone instead of wood grain
};

const Theme kWopple = {
    {Hex(0xB88A52), Hex(0x8A5A32)}, {Hex(0xF0CF92), Hex(0xBB8450)},
    Hex(0x24140B), Hex(0x5A3820),
    Hex(0x7A5518), Hex(0xF4D27A),
    Hex(0x123A24), Hex(0x2F7C4E),
    Hex(0x2A170E),
    false,
};

const Theme kZek = {
    {Hex(0x5E6E92), Hex(0x343C66)}, {Hex(0x9AAAC8), Hex(0x56608E)},
    Hex(0x17181F), Hex(0x3A3C4C),
    Hex(0x1F6E72), Hex(0x6FE0D8),
    Hex(0x1A1733), Hex(0x3D3668),
    Hex(0x181A26),
    true,
};

// 0..1 grain along the lanes: long streaks and soft growth rings.
float WoodGrain(float x, float y, int seed) {
  float warp = Fbm(x / 70.0f, y / 18.0f, seed) * 3.2f;
  float rings = y / 5.5f + warp;
  float f = rings - std::floor(rings);
  float ring = Smooth(0.0f, 0.35f, f) * (1 - Smooth(0.55f, 1.0f, f));
  float streak = Fbm(x / 14.0f, y / 1.1f, seed + 3, 3);
  return Clamp01(0.42f * ring + 0.45f * streak + 0.25f * Fbm(x / 45.0f, y / 30.0f, seed + 9) - 0.06f);
}

// 0..1 speckled stone.
float Granite(float x, float y, int seed) {
  float t = 0.55f * Fbm(x / 9.0f, y / 9.0f, seed) + 0.3f * Fbm(x / 2.0f, y / 2.0f, seed + 4, 2);
  float h = Hash(int(x), int(y), seed + 11);
  if (h > 0.965f) t += 0.35f;
  if (h < 0.03f) t -= 0.3f;
  return Clamp01(t);
}

float Texture(const Theme& th, float x, float y, int seed) {
  return th.stone ? Granite(x, y, seed) : WoodGrain(x, y, seed);
}

// A recessed plate with a thin rail-coloured frame.
bool Plate(const Theme& th, float x, float y, float x0, float y0, float x1, float y1, Rgb& out) {
  float d = SdBox(x, y, x0, y0, x1, y1, 3);
  if (d > 0) return false;
  if (d > -1) {
    out = Mix(th.railDark, th.railLight, (x - x0 + y - y0) < (x1 - x + y1 - y) ? 0.25f : 0.7f);
    return true;
  }
  float n = Fbm(x / 6, y / 3, 77);
  out = th.plate * (0.9f + 0.25f * n);
  // Inner shadow along the top and left edges: the plate lies below the band.
  if (y - y0 < 3 || x - x0 < 3) out = out * 0.7f;
  return true;
}

Rgb Band(const Theme& th, float x, float y) {
  Rgb c = Mix(th.bandDark, th.bandLight, Texture(th, x, y * 1.0f, 101));
  int iy = int(y);
  // Rails where the bands meet the playing area, lit from above.
  if (iy >= 28 && iy <= 30) c = Mix(th.railDark, th.railLight, iy == 28 ? 1.0f : iy == 29 ? 0.6f : 0.15f);
  if (iy == 31 || iy == 224) c = th.bandDark * 0.6f;
  if (iy >= 225 && iy <= 227) c = Mix(th.railDark, th.railLight, iy == 225 ? 1.0f : iy == 226 ? 0.6f : 0.15f);

  Rgb p;
  if (iy < 28) {
    if (Plate(th, x, y, 3, 1, 38, 23, p) || Plate(th, x, y, 62, 1, 155, 23, p) ||
        Plate(th, x, y, 326, 1, 419, 23, p) || Plate(th, x, y, 445, 1, 479, 23, p))
      return p;
    // The game's name, engraved in the rail metal.
    const char* title = "WOPPLE?";
    float cell = 3, tw = TextWidth(title, cell), tx = std::round(240 - tw / 2), ty = 4;
    float shadow = SdText(x - 1, y - 1, title, tx, ty, cell);
    float d = SdText(x, y, title, tx, ty, cell);
    if (d < 0) return Mix(th.railDark, th.railLight, Clamp01(0.9f - (y - ty) / 26.0f));
    if (shadow < 0) return c * 0.45f;
  }
  if (iy > 227) {
    if (Plate(th, x, y, 3, 231, 38, 254, p) || Plate(th, x, y, 445, 231, 479, 254, p)) return p;
    // The dice tray.
    float d = SdBox(x, y, 90, 229, 166, 254, 5);
    if (d < 0) {
      Rgb felt = Mix(th.trayDark, th.trayLight, 0.35f + 0.4f * Fbm(x / 1.5f, y / 1.5f, 55, 2));
      if (d > -1.5f) felt = th.trayDark * 0.6f;
      else if (y < 232 || x < 93) felt = felt * 0.75f;
      return felt;
    }
    // Studs along the rest of the band.
    for (int sx = 190; sx <= 430; sx += 20) {
      float r = std::hypot(x - sx, y - 241.5f);
      if (r < 3.2f) {
        Vec3 n = Tilted(x - sx, y - 241.5f, r / 3.6f);
        return Lit(Mix(th.railDark, th.railLight, 0.55f), n, 0.8f, 12);
      }
      if (r < 4.3f && x > sx && y > 241.5f) return c * 0.6f;
    }
  }
  return c;
}

Rgb Home(const Theme& th, float x, float y, int side) {
  float lx = x - (side == 0 ? 0 : 448);
  Rgb frame = Mix(th.bandDark, th.bandLight, Texture(th, x, y * 0.3f + lx * 2.0f, 131));
  float d = SdBox(lx, y, 3, 35, 29, 221, 5);
  if (d > 0) return frame;
  if (d > -1.2f) return th.bandDark * 0.55f;
  Rgb felt = Mix(th.trayDark, th.trayLight, 0.3f + 0.45f * Fbm(x / 1.3f, y / 1.3f, 71 + side, 2));
  // Soft shade under the tray's upper and left walls.
  float shade = Smooth(0, 5, std::min(lx - 4, y - 36));
  felt = felt * (0.62f + 0.38f * shade);
  // A chevron pointing into the board marks each home.
  float cy = 190, cx = 16;
  float ax = side == 0 ? lx - cx : cx - lx;
  float chev = std::fabs(std::fabs(y - cy) - (6 - ax)) ;
  if (ax > -6 && ax < 6 && chev < 1.3f) felt = Mix(felt, th.railLight, 0.55f);
  return felt;
}

Rgb Track(const Theme& th, float x, float y) {
  int row = int(x) / 32, col = (int(y) - 32) / 64;
  int lx = int(x) % 32, ly = (int(y) - 32) % 64;
  int tone = (row + col) % 2;
  float t = Texture(th, x + row * 37.0f, y + col * 11.0f, 7 + tone * 5);
  Rgb c = Mix(th.tileDark[tone], th.tileLight[tone], t);
  // Each square is an inlaid tile: lit top and left edges, shaded bottom and right.
  if (lx == 0 || ly == 0) c = Mix(c, Rgb{255, 250, 235}, 0.28f);
  else if (lx == 1 || ly == 1) c = Mix(c, Rgb{255, 250, 235}, 0.1f);
  if (lx == 31 || ly == 63) c = c * 0.55f;
  else if (lx == 30 || ly == 62) c = c * 0.8f;
  // Light falls from the upper left across the whole board.
  float fall = 1.06f - 0.12f * (x / kW * 0.6f + (y - 32) / 192.0f * 0.4f);
  return c * fall;
}

Canvas Board(const Theme& th) {
  Canvas c(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      Rgb p;
      if (y < 32 || y >= 224) p = Band(th, fx, fy);
      else if (x < 32) p = Home(th, fx, fy, 0);
      else if (x >= 448) p = Home(th, fx, fy, 1);
      else p = Track(th, fx, fy);
      c.Blend(x, y, p, 1);
    }
  return c;
}

struct StoneLook {
  Rgb base, rim;
  float gloss;
  float swirl;  // marbling of the top
};

// A round stone seen from above: a domed top, an engraved ring and a bevelled edge.
Canvas Stone(const StoneLook& s, int seed) {
  Canvas c(32, 32);
  const float cx = 16, cy = 16, R = 14.7f;
  c.Fill([&](float x, float y) { return SdCircle(x, y, cx, cy, R); },
         [&](float x, float y) {
           float dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
           if (r > R - 1.1f) return s.rim;
           float tilt;
           if (r < 8.5f) tilt = r / 8.5f * 0.18f;
           else if (r < 10.3f) tilt = -0.5f * std::sin(3.14159f * (r - 8.5f) / 1.8f);
           else if (r < 11.2f) tilt = 0.1f;
           else tilt = 0.25f + 0.6f * Smooth(11.2f, R - 1, r);
           Rgb base = s.base;
           if (s.swirl > 0) {
             float m = Fbm(x / 5.0f + Fbm(x / 7, y / 7, seed) * 1.5f, y / 5.0f, seed + 2);
             base = base * (1 - s.swirl * 0.5f + s.swirl * m);
           }
           return Lit(base, Tilted(dx, dy, tilt), s.gloss, 26);
         });
  return c;
}

// Pip centres of faces 1 to 6 inside a 32-pixel face.
std::vector<std::array<float, 2>> Pips(int value) {
  const float a = 9, m = 16, b = 23;
  switch (value) {
    case 1: return {{m, m}};
    case 2: return {{b, a}, {a, b}};
    case 3: return {{b, a}, {m, m}, {a, b}};
    case 4: return {{a, a}, {b, a}, {a, b}, {b, b}};
    case 5: return {{a, a}, {b, a}, {m, m}, {a, b}, {b, b}};
    case 6: return {{a, a}, {a, m}, {a, b}, {b, a}, {b, m}, {b, b}};
    default: return {};
  }
}

Canvas DiceStrip() {
  Canvas c(224, 32);
  const Rgb ivory = Hex(0xF3EBD8), edge = Hex(0x3A3026), pip = Hex(0x1E1E2A), red = Hex(0xB51F2B);
  for (int face = 0; face <= 6; ++face) {
    const float ox = 32.0f * face;
    auto body = [=](float x, float y) { return SdBox(x, y, ox + 1, 1, ox + 31, 31, 6); };
    c.Fill(body, [&](float x, float y) {
      float d = body(x, y);
      if (d > -1.1f) return edge;
      float lx = x - ox, ly = y;
      // Engraved marks: the pips, or the cross of the face with no value.
      for (auto [px, py] : Pips(face)) {
        float r = face == 1 ? 4.6f : 3.2f;
        float pr = std::hypot(lx - px, ly - py);
        if (pr < r) {
          Vec3 n = Tilted(lx - px, ly - py, -0.75f * pr / r);
          return Lit(face == 1 ? red : pip, n, 0.35f, 10);
        }
      }
      if (face == 0) {
        float s1 = SdSegment(lx, ly, 9.5f, 9.5f, 22.5f, 22.5f, 2.3f);
        float s2 = SdSegment(lx, ly, 22.5f, 9.5f, 9.5f, 22.5f, 2.3f);
        if (std::min(s1, s2) < 0) {
          Vec3 n = s1 < s2 ? Tilted(-(ly - lx), (ly - lx), 0.3f) : Tilted(lx + ly - 32, lx + ly - 32, -0.3f);
          return Lit(red, n, 0.3f, 10);
        }
      }
      // Rounded edges: the normal leans outward over the last few pixels.
      const float e = 0.25f;
      float gx = body(x + e, y) - body(x - e, y), gy = body(x, y + e) - body(x, y - e);
      float tilt = 0.85f * (1 - Smooth(1.1f, 5.0f, -d));
      return Lit(ivory, Tilted(gx, gy, tilt), 0.5f, 18);
    });
  }
  return c;
}

}  // namespace

std::vector<Resource> MakeBoardsStonesDice() {
  Palette wopple{}, zek{};
  PutStaticColours(wopple);
  PutStaticColours(zek);

  Palette dicePal{};
  Indexed dice = Reduce(DiceStrip(), dicePal, kDiceFirst, kDiceCount, 0.5f);
  for (int i = kDiceFirst; i < kDiceFirst + kDiceCount; ++i) wopple[size_t(i)] = zek[size_t(i)] = dicePal[size_t(i)];

  Indexed woppleBoard = Reduce(Board(kWopple), wopple, 10, 128, 0.0f);
  Indexed wopple0 = Reduce(Stone({Hex(0xC81E34), Hex(0x3C050C), 0.9f, 0.25f}, 3), wopple, 138, 31, 0.35f);
  Indexed wopple1 = Reduce(Stone({Hex(0x2456D8), Hex(0x07143C), 0.9f, 0.25f}, 5), wopple, 169, 31, 0.35f);

  Indexed zekBoard = Reduce(Board(kZek), zek, 43, 38, 0.85f);
  Indexed zek0 = Reduce(Stone({Hex(0xF29A1E), Hex(0x4A2200), 0.8f, 0.0f}, 7), zek, 164, 16, 0.6f);
  Indexed zek1 = Reduce(Stone({Hex(0x2EB86A), Hex(0x05301A), 0.8f, 0.0f}, 9), zek, 180, 16, 0.6f);

  return {
      {"BITMAP", "ZEK", PackedDib(zekBoard, zek)},         {"BITMAP", "ZEK0", PackedDib(zek0, zek)},
      {"BITMAP", "ZEK1", PackedDib(zek1, zek)},            {"BITMAP", "WOPPLE", PackedDib(woppleBoard, wopple)},
      {"BITMAP", "WOPPLE0", PackedDib(wopple0, wopple)},   {"BITMAP", "WOPPLE1", PackedDib(wopple1, wopple)},
      {"BITMAP", "DICE", PackedDib(dice, wopple)},
  };
}
