// The art of the board themes (base/themes.h): their boards and stones, and the shared dice.
//
// Palette plan (every board): the dice own entries 200-223, identical in every palette,
// so the one dice picture looks the same on any board. The full-colour themes: board
// 10-137, stones 138-168 and 169-199. Zek, the low-colour theme: board 43-80 (38 colours),
// stones 164-179 and 180-195.
//
// The two sides' stones differ in brightness as well as in hue (one light, one dark, each
// apart from both lane tones), so they stay apart in grey and for red-green blindness.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/themes.h"
#include "tools/art/art.h"
#include "tools/art/indexed.h"
#include "tools/art/shading.h"

namespace {

constexpr int kW = 480, kH = 256;
constexpr int kDiceFirst = 200, kDiceCount = 24;

// The surfaces a theme is made of.
enum class Tex { kWood, kGranite, kMarble, kTarmac, kBallast, kNebula, kFlagstone, kPaint, kHull };
// What is laid along the lanes over the squares.
enum class Lanes { kPlain, kRunway, kRails, kStars, kGrid };

struct Theme {
  Rgb tileLight[2], tileDark[2];  // the two lane tones
  Rgb bandDark, bandLight;        // the frame bands
  Rgb railDark, railLight;        // metal rails and lettering
  Rgb trayDark, trayLight;        // the home trays
  Rgb plate;                      // behind the white panel texts
  Tex tex;                        // of the squares and the home frames
  Tex bandTex = tex;              // of the top and bottom bands
  Lanes lanes = Lanes::kPlain;
};

const Theme kWopple = {
    {Hex(0xB88A52), Hex(0x8A5A32)},
    {Hex(0xF0CF92), Hex(0xBB8450)},
    Hex(0x24140B),
    Hex(0x5A3820),
    Hex(0x7A5518),
    Hex(0xF4D27A),
    Hex(0x123A24),
    Hex(0x2F7C4E),
    Hex(0x2A170E),
    Tex::kWood,
};

const Theme kZek = {
    {Hex(0x5E6E92), Hex(0x343C66)},
    {Hex(0x9AAAC8), Hex(0x56608E)},
    Hex(0x17181F),
    Hex(0x3A3C4C),
    Hex(0x1F6E72),
    Hex(0x6FE0D8),
    Hex(0x1A1733),
    Hex(0x3D3668),
    Hex(0x181A26),
    Tex::kGranite,
};

// Polished marble: pale veined squares against grey-green ones, a black marble frame with
// gilt rails and red porphyry trays.
const Theme kMarble = {
    {Hex(0x9A9286), Hex(0x56665E)},
    {Hex(0xCCC4B6), Hex(0x7E9288)},
    Hex(0x141517),
    Hex(0x3A3B40),
    Hex(0x7A6224),
    Hex(0xF0D890),
    Hex(0x4A1210),
    Hex(0x8E2A22),
    Hex(0x121214),
    Tex::kMarble,
};

// An airfield: concrete and asphalt squares with the runway's centre line, an olive hangar
// frame with brass rails, grass at the ends.
const Theme kPlanes = {
    {Hex(0x8E908A), Hex(0x4A4E52)},
    {Hex(0xBABCB4), Hex(0x70747A)},
    Hex(0x1E2416),
    Hex(0x4A5636),
    Hex(0x7A6A2A),
    Hex(0xE8D890),
    Hex(0x1E4418),
    Hex(0x4C8A34),
    Hex(0x161A10),
    Tex::kTarmac,
    Tex::kHull,
    Lanes::kRunway,
};

// A railway: a track of sleepers and rails in every lane on light and dark ballast, the
// frame in green locomotive paint with brass lining, brick platforms at the ends.
const Theme kTrains = {
    {Hex(0x968870), Hex(0x4A423A)},
    {Hex(0xC4B698), Hex(0x6C6256)},
    Hex(0x0E2418),
    Hex(0x245238),
    Hex(0x8A6A22),
    Hex(0xF4D27A),
    Hex(0x4A1C12),
    Hex(0x8A3A24),
    Hex(0x0C1410),
    Tex::kBallast,
    Tex::kPaint,
    Lanes::kRails,
};

// Deep space: star fields in two depths of night, a riveted hull for the frame, glowing
// cyan rails, violet docking bays.
const Theme kSpace = {
    {Hex(0x06081A), Hex(0x30246A)},
    {Hex(0x141A3C), Hex(0x5A46A6)},
    Hex(0x101218),
    Hex(0x3A404E),
    Hex(0x186A80),
    Hex(0x8AF2FF),
    Hex(0x1A1038),
    Hex(0x3E2A74),
    Hex(0x0C0E16),
    Tex::kNebula,
    Tex::kHull,
    Lanes::kStars,
};

// A castle courtyard: limestone and slate flagstones, a dark oak frame with gilt rails,
// royal blue banners at the ends.
const Theme kArthur = {
    {Hex(0x968868), Hex(0x4A505C)},
    {Hex(0xC2B490), Hex(0x70768A)},
    Hex(0x1A0E08),
    Hex(0x4A2C18),
    Hex(0x8A6A1C),
    Hex(0xF6DC84),
    Hex(0x101C4A),
    Hex(0x2A3E8C),
    Hex(0x160C08),
    Tex::kFlagstone,
    Tex::kWood,
};

// High contrast: black and near-black squares parted by white lines, a black frame with
// yellow rails; the stones are white with a black cross and black with a yellow ring, so
// they part by brightness and by mark whatever colours a player sees.
const Theme kContrast = {
    {Hex(0x000000), Hex(0x3C3C3C)},
    {Hex(0x000000), Hex(0x3C3C3C)},
    Hex(0x000000),
    Hex(0x000000),
    Hex(0xFFD400),
    Hex(0xFFD400),
    Hex(0x000000),
    Hex(0x000000),
    Hex(0x000000),
    Tex::kPaint,
    Tex::kPaint,
    Lanes::kGrid,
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

// 0..1 veined marble: soft clouds crossed by thin dark veins.
float MarbleVeins(float x, float y, int seed) {
  float warp = Fbm(x / 55.0f, y / 30.0f, seed) * 5.0f + Fbm(x / 14.0f, y / 14.0f, seed + 5) * 1.1f;
  float v = std::fabs(std::sin(x * 0.05f + y * 0.08f + warp));
  float vein = 1 - Smooth(0.0f, 0.09f, v);
  float hair = 1 - Smooth(0.0f, 0.04f, std::fabs(std::sin(x * 0.11f - y * 0.05f + warp * 1.7f)));
  return Clamp01(0.55f + 0.45f * (Fbm(x / 18.0f, y / 18.0f, seed + 9) - 0.5f) * 2 - 0.55f * vein - 0.25f * hair);
}

// 0..1 concrete or asphalt: fine grit and a few darker stains.
float Tarmac(float x, float y, int seed) {
  float grit = Fbm(x / 1.6f, y / 1.6f, seed, 2);
  float stain = Smooth(0.55f, 0.8f, Fbm(x / 30.0f, y / 22.0f, seed + 3));
  return Clamp01(0.35f + 0.5f * grit - 0.25f * stain);
}

// 0..1 railway ballast: small stones, each of its own shade, darker between them.
float Ballast(float x, float y, int seed) {
  float cx = std::floor(x / 3.0f), cy = std::floor(y / 3.0f);
  float fx = x / 3.0f - cx - 0.5f, fy = y / 3.0f - cy - 0.5f;
  float edge = Smooth(0.3f, 0.5f, std::max(std::fabs(fx), std::fabs(fy)));
  return Clamp01(0.2f + 0.65f * Hash(int(cx), int(cy), seed) - 0.35f * edge + 0.2f * Fbm(x / 9.0f, y / 9.0f, seed + 1));
}

// 0..1 a faint nebula on the night.
float Nebula(float x, float y, int seed) {
  float n = Fbm(x / 40.0f + Fbm(x / 25, y / 25, seed) * 1.5f, y / 28.0f, seed + 2);
  return Clamp01((n - 0.3f) * 1.6f);
}

// 0..1 dressed flagstone: a grain, pits and a few fine cracks.
float Flagstone(float x, float y, int seed) {
  float t =
      0.5f + 0.5f * (Fbm(x / 14.0f, y / 14.0f, seed) - 0.5f) * 2 + 0.2f * (Fbm(x / 2.5f, y / 2.5f, seed + 4, 2) - 0.5f);
  float crack = std::fabs(Fbm(x / 22.0f, y / 16.0f, seed + 7) - 0.5f);
  if (crack < 0.012f) t -= 0.35f;
  if (Hash(int(x), int(y), seed + 11) > 0.975f) t -= 0.25f;
  return Clamp01(t);
}

// 0..1 painted metal: almost flat, lightly worn.
float Paint(float x, float y, int seed) { return Clamp01(0.45f + 0.25f * Fbm(x / 20.0f, y / 6.0f, seed)); }

// 0..1 hull plating: brushed metal in panels with seams.
float Hull(float x, float y, int seed) {
  float brush = Fbm(x / 12.0f, y / 0.8f, seed, 3);
  float t = 0.35f + 0.45f * brush;
  if (int(x) % 60 == 0) t *= 0.5f;
  return Clamp01(t);
}

float Surface(Tex tex, float x, float y, int seed) {
  switch (tex) {
    case Tex::kWood: return WoodGrain(x, y, seed);
    case Tex::kGranite: return Granite(x, y, seed);
    case Tex::kMarble: return MarbleVeins(x, y, seed);
    case Tex::kTarmac: return Tarmac(x, y, seed);
    case Tex::kBallast: return Ballast(x, y, seed);
    case Tex::kNebula: return Nebula(x, y, seed);
    case Tex::kFlagstone: return Flagstone(x, y, seed);
    case Tex::kPaint: return Paint(x, y, seed);
    case Tex::kHull: return Hull(x, y, seed);
  }
  return 0.5f;
}

float Texture(const Theme& th, float x, float y, int seed) { return Surface(th.tex, x, y, seed); }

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
  Rgb c = Mix(th.bandDark, th.bandLight, Surface(th.bandTex, x, y * 1.0f, 101));
  int iy = int(y);
  // Rails where the bands meet the playing area, lit from above.
  if (iy >= 28 && iy <= 30) c = Mix(th.railDark, th.railLight, iy == 28 ? 1.0f : iy == 29 ? 0.6f : 0.15f);
  if (iy == 31 || iy == 224) c = th.bandDark * 0.6f;
  if (iy >= 225 && iy <= 227) c = Mix(th.railDark, th.railLight, iy == 225 ? 1.0f : iy == 226 ? 0.6f : 0.15f);

  Rgb p;
  if (iy < 28) {
    if (Plate(th, x, y, 3, 1, 38, 23, p) || Plate(th, x, y, 62, 1, 155, 23, p) || Plate(th, x, y, 326, 1, 419, 23, p) ||
        Plate(th, x, y, 445, 1, 479, 23, p))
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
  float chev = std::fabs(std::fabs(y - cy) - (6 - ax));
  if (ax > -6 && ax < 6 && chev < 1.3f) felt = Mix(felt, th.railLight, 0.55f);
  return felt;
}

// What runs along the lanes, over the square at (lx, ly) of its 32 x 64.
Rgb Lay(const Theme& th, Rgb c, float x, float y, int lx, int ly) {
  switch (th.lanes) {
    case Lanes::kPlain: break;
    case Lanes::kGrid:
      // White lines round every square.
      if (lx <= 1 || ly <= 1 || lx >= 30 || ly >= 62) return Hex(0xFFFFFF);
      return c;
    case Lanes::kRunway: {
      // The centre line: white dashes between the two stones of a square, and the lane's
      // yellow edge lines.
      if ((ly == 31 || ly == 32) && lx >= 7 && lx <= 24) c = Mix(c, Hex(0xF2F2EA), 0.85f);
      if (ly == 3 || ly == 60) c = Mix(c, Hex(0xE0B828), 0.6f);
      break;
    }
    case Lanes::kRails: {
      // Sleepers across the lane, two steel rails along it.
      float fx = x - std::floor(x / 32) * 32;
      for (float sx : {5.0f, 21.0f}) {
        float d = SdBox(fx, float(ly) + 0.5f, sx, 6, sx + 6, 58, 1);
        if (d < 0) {
          Rgb oak = Mix(Hex(0x2E2016), Hex(0x5A4230), WoodGrain(y, x * 3, 301));
          c = d > -1 ? oak * 0.6f : oak;
        }
      }
      for (int ry : {17, 45}) {
        if (ly == ry - 1) c = c * 0.5f;
        if (ly == ry) c = Hex(0xD6DAE0);
        if (ly == ry + 1) c = Hex(0x8A9098);
        if (ly == ry + 2) c = Hex(0x4A4E56);
      }
      break;
    }
    case Lanes::kStars: {
      float h = Hash(int(x), int(y), 907);
      if (h > 0.994f) c = Mix(c, Hex(0xFFFFF0), 0.9f);
      else if (h > 0.985f) c = Mix(c, Hex(0xB8C8FF), 0.45f);
      // A few brighter stars with a small cross of light.
      int gx = int(x) / 16, gy = int(y) / 16;
      if (Hash(gx, gy, 911) > 0.8f) {
        float sx = gx * 16 + 3 + 10 * Hash(gx, gy, 913), sy = gy * 16 + 3 + 10 * Hash(gx, gy, 917);
        float dx = std::fabs(x - sx), dy = std::fabs(y - sy);
        float glow = std::max(0.0f, 1 - std::hypot(dx, dy) / 1.6f) +
                     (std::min(dx, dy) < 0.5f ? std::max(0.0f, 0.6f - std::max(dx, dy) / 4) : 0);
        c = Mix(c, Hex(0xFFF6E0), Clamp01(glow));
      }
      break;
    }
  }
  return c;
}

Rgb Track(const Theme& th, float x, float y) {
  int row = int(x) / 32, col = (int(y) - 32) / 64;
  int lx = int(x) % 32, ly = (int(y) - 32) % 64;
  int tone = (row + col) % 2;
  float t = Texture(th, x + row * 37.0f, y + col * 11.0f, 7 + tone * 5);
  Rgb c = Mix(th.tileDark[tone], th.tileLight[tone], t);
  c = Lay(th, c, x, y, lx, ly);
  if (th.lanes == Lanes::kGrid) return c;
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

// A mark inlaid in a stone's top, in its own colour.
enum class Emblem { kNone, kPlaneRight, kPlaneLeft, kWheel, kRing, kCross, kCrown, kBoldCross, kBoldRing };

struct StoneLook {
  Rgb base, rim;
  float gloss;
  float swirl;  // marbling of the top
  Emblem emblem = Emblem::kNone;
  Rgb mark = {};
  float bands = 0;  // the stripes of a gas giant
};

// Distance to the emblem around the stone's centre (dx, dy), negative inside.
float SdEmblem(Emblem e, float dx, float dy) {
  switch (e) {
    case Emblem::kNone: return 1e9f;
    case Emblem::kPlaneRight:
    case Emblem::kPlaneLeft: {
      // Seen from above, nose towards the side's goal.
      const float x = e == Emblem::kPlaneLeft ? -dx : dx;
      const float body = SdSegment(x, dy, -7, 0, 7.5f, 0, 1.5f);
      const float wings =
          std::min(SdSegment(x, dy, 2, 0, -2.5f, -7.5f, 1.4f), SdSegment(x, dy, 2, 0, -2.5f, 7.5f, 1.4f));
      const float tail =
          std::min(SdSegment(x, dy, -5, 0, -7.5f, -3.5f, 1.0f), SdSegment(x, dy, -5, 0, -7.5f, 3.5f, 1.0f));
      return std::min({body, wings, tail});
    }
    case Emblem::kWheel: {
      const float r = std::hypot(dx, dy);
      float d = std::min(r - 2.3f, std::fabs(r - 7.4f) - 0.9f);
      for (int k = 0; k < 6; ++k) {
        const float a = 0.26f + k * 3.14159f / 3;
        d = std::min(d, SdSegment(dx, dy, 0, 0, 7.4f * std::cos(a), 7.4f * std::sin(a), 0.8f));
      }
      return d;
    }
    case Emblem::kRing: {
      const float c = std::cos(0.45f), s = std::sin(0.45f);
      const float rx = dx * c + dy * s, ry = -dx * s + dy * c;
      return std::fabs(SdEllipse(rx, ry, 0, 0, 11.8f, 3.4f)) - 1.0f;
    }
    case Emblem::kBoldCross:
      return std::min(SdSegment(dx, dy, 0, -9, 0, 9, 2.6f), SdSegment(dx, dy, -9, 0, 9, 0, 2.6f));
    case Emblem::kBoldRing: return std::fabs(std::hypot(dx, dy) - 7.5f) - 2.4f;
    case Emblem::kCross: return std::min(SdSegment(dx, dy, 0, -7, 0, 7, 1.7f), SdSegment(dx, dy, -7, 0, 7, 0, 1.7f));
    case Emblem::kCrown: {
      float d = SdBox(dx, dy, -6, 1.5f, 6, 5, 0.5f);
      for (float px : {-5.5f, 0.0f, 5.5f}) {
        const float tip = px == 0 ? -6.5f : -5.0f;
        d = std::min(d, SdSegment(dx, dy, px * 0.8f, 2, px, tip, 1.1f));
        d = std::min(d, SdCircle(dx, dy, px, tip - 0.5f, 1.4f));
      }
      return d;
    }
  }
  return 1e9f;
}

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
           if (s.bands > 0)
             base = base * (1 - s.bands * 0.5f + s.bands * 0.5f * std::sin(dy * 1.3f + 2 * Fbm(x / 4, y / 4, seed)));
           if (s.emblem != Emblem::kNone) {
             // Coverage from four points inside the pixel keeps the small mark smooth.
             float cover = 0;
             for (float ox : {-0.25f, 0.25f})
               for (float oy : {-0.25f, 0.25f}) cover += SdEmblem(s.emblem, dx + ox, dy + oy) < 0 ? 0.25f : 0.0f;
             base = Mix(base, s.mark, cover);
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

// Each theme's art, found by the theme's key (base/themes.h): the look of its board, its
// two stones and the seed of their grain (stone 0's; stone 1's is two above it).
struct ThemeArt {
  const char* key;
  const Theme& board;
  StoneLook stones[2];
  int seed;
};

const ThemeArt kArt[] = {
    {"zek", kZek, {{Hex(0xFFC040), Hex(0x4A2200), 0.8f, 0.0f}, {Hex(0x167044), Hex(0x05301A), 0.8f, 0.0f}}, 7},
    {"wopple", kWopple, {{Hex(0x9A1028), Hex(0x30040A), 0.9f, 0.25f}, {Hex(0x5A9AFF), Hex(0x07143C), 0.9f, 0.25f}}, 3},
    {"marble", kMarble, {{Hex(0x2C2A32), Hex(0x060608), 1.0f, 0.7f}, {Hex(0xFAF4E8), Hex(0x4A4036), 0.8f, 0.3f}}, 7},
    {"planes",
     kPlanes,
     {{Hex(0xFFD84A), Hex(0x3A2A06), 0.7f, 0.0f, Emblem::kPlaneRight, Hex(0x1A2450)},
      {Hex(0x1C2A66), Hex(0x04081C), 0.7f, 0.0f, Emblem::kPlaneLeft, Hex(0xF4F4F0)}},
     11},
    {"trains",
     kTrains,
     {{Hex(0x5E0C18), Hex(0x1C0206), 0.8f, 0.0f, Emblem::kWheel, Hex(0xB08838)},
      {Hex(0xFFE48A), Hex(0x3A2A08), 0.8f, 0.0f, Emblem::kWheel, Hex(0x8A6420)}},
     15},
    {"space",
     kSpace,
     {{Hex(0xFFF0B8), Hex(0xB07020), 0.5f, 0.0f, Emblem::kNone, {}, 0.22f},
      {Hex(0x1A3C86), Hex(0x4AA8D0), 0.6f, 0.0f, Emblem::kRing, Hex(0x9ADCF4)}},
     19},
    {"fantasy",
     kArthur,
     {{Hex(0xE4E8EE), Hex(0x30343C), 1.0f, 0.0f, Emblem::kCross, Hex(0xC01828)},
      {Hex(0x2A2478), Hex(0x0A0824), 0.8f, 0.0f, Emblem::kCrown, Hex(0xF0C840)}},
     23},
    {"contrast",
     kContrast,
     {{Hex(0xFFFFFF), Hex(0xFFFFFF), 0.2f, 0.0f, Emblem::kBoldCross, Hex(0x000000)},
      {Hex(0x000000), Hex(0xFFD400), 0.2f, 0.0f, Emblem::kBoldRing, Hex(0xFFD400)}},
     27},
};

// Where a theme's colours go in its palette, and how much each picture is dithered.
struct Plan {
  int boardFirst, boardCount;
  float boardDither;
  int stoneFirst[2], stoneCount;
  float stoneDither;
};
// The low-colour theme: board 43-80 (38 colours), stones 164-179 and 180-195.
constexpr Plan kLowColourPlan = {43, 38, 0.85f, {164, 180}, 16, 0.6f};
// The full-colour themes: board 10-137, stones 138-168 and 169-199.
constexpr Plan kFullColourPlan = {10, 128, 0.0f, {138, 169}, 31, 0.35f};

const ThemeArt& ArtOf(int board) {
  for (const ThemeArt& a : kArt)
    if (std::strcmp(a.key, kBoardThemes[board].key) == 0) return a;
  std::fprintf(stderr, "wopple-artgen: theme \"%s\" has no art in tools/art/boards.cpp\n", kBoardThemes[board].key);
  std::exit(1);
}

}  // namespace

std::vector<Resource> MakeBoardsStonesDice() {
  Palette dicePal{};
  Indexed dice = Reduce(DiceStrip(), dicePal, kDiceFirst, kDiceCount, 0.5f);
  auto fresh = [&] {
    Palette p{};
    PutStaticColours(p);
    for (int i = kDiceFirst; i < kDiceFirst + kDiceCount; ++i) p[size_t(i)] = dicePal[size_t(i)];
    return p;
  };
  std::vector<Resource> out;
  auto add = [&](const std::string& name, const Indexed& img, const Palette& pal) {
    out.push_back({"BITMAP", name, PackedDib(img, pal)});
  };

  if (std::size(kArt) != size_t(kBoardCount)) {
    std::fprintf(stderr, "wopple-artgen: %zu themes have art, base/themes.h has %d\n", std::size(kArt), kBoardCount);
    std::exit(1);
  }
  bool diceDone = false;
  for (int board = 0; board < kBoardCount; ++board) {
    const ThemeArt& art = ArtOf(board);
    const bool lowColour = board == kLowColourBoard;
    const Plan& plan = lowColour ? kLowColourPlan : kFullColourPlan;
    Palette pal = fresh();
    Indexed picture = Reduce(Board(art.board), pal, plan.boardFirst, plan.boardCount, plan.boardDither);
    Indexed s0 = Reduce(Stone(art.stones[0], art.seed), pal, plan.stoneFirst[0], plan.stoneCount, plan.stoneDither);
    Indexed s1 = Reduce(Stone(art.stones[1], art.seed + 2), pal, plan.stoneFirst[1], plan.stoneCount, plan.stoneDither);
    add(ThemePictureName(board), picture, pal);
    add(ThemePictureName(board, 0), s0, pal);
    add(ThemePictureName(board, 1), s1, pal);
    // The dice picture carries the first full-colour theme's table; its own entries are
    // the same in every one.
    if (!lowColour && !diceDone) {
      add("DICE", dice, pal);
      diceDone = true;
    }
  }
  return out;
}
