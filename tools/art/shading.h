// Lighting and lettering shared by the pictures: one light from the upper left.
#pragma once

#include "tools/art/canvas.h"
#include "tools/common/font5x7.h"

struct Vec3 {
  float x, y, z;
};
inline Vec3 Normalize(Vec3 v) {
  float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline const Vec3 kLight = Normalize({-0.55f, -0.65f, 0.75f});

// A surface whose normal leans `tilt` (0 flat .. 1 on edge) along (dx, dy).
inline Vec3 Tilted(float dx, float dy, float tilt) {
  float len = std::hypot(dx, dy);
  if (len < 1e-6f) return {0, 0, 1};
  tilt = std::clamp(tilt, -0.95f, 0.95f);
  return {dx / len * tilt, dy / len * tilt, std::sqrt(1 - tilt * tilt)};
}

inline float Diffuse(Vec3 n) { return std::max(0.0f, Dot(n, kLight)); }
inline float Specular(Vec3 n, float power) {
  Vec3 h = Normalize({kLight.x, kLight.y, kLight.z + 1});
  return std::pow(std::max(0.0f, Dot(n, h)), power);
}

// Lit colour of a surface of colour base: ambient plus diffuse, plus a white highlight.
inline Rgb Lit(Rgb base, Vec3 n, float gloss, float power = 30) {
  Rgb c = base * (0.32f + 0.8f * Diffuse(n));
  float s = Specular(n, power) * gloss;
  c = Mix(c, Rgb{255, 255, 250}, Clamp01(s));
  return {std::min(c.r, 255.0f), std::min(c.g, 255.0f), std::min(c.b, 255.0f)};
}

// Distance to the lettering of `text` drawn with the 5 x 7 font, `cell` pixels per font
// pixel, its top-left at (x0, y0); `grow` (in font pixels) swells the letters with rounded corners.
inline float SdText(float x, float y, const char* text, float x0, float y0, float cell, float grow = 0) {
  float best = 1e9f;
  int n = 0;
  while (text[n]) ++n;
  float lx = (x - x0) / cell, ly = (y - y0) / cell;
  int ci = int(std::floor(lx / 6));
  for (int c = ci - 1; c <= ci + 1; ++c) {
    if (c < 0 || c >= n) continue;
    float gx = lx - c * 6.0f;
    int px = int(std::floor(gx)), py = int(std::floor(ly));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!GlyphBit(text[c], px + dx, py + dy)) continue;
        float bx = float(px + dx), by = float(py + dy);
        // Widened a hair so that a point on the edge shared by two set pixels is inside.
        best = std::min(best, SdBox(gx, ly, bx - 0.01f, by - 0.01f, bx + 1.01f, by + 1.01f, 0));
      }
  }
  return (best - grow) * cell;
}
inline float TextWidth(const char* text, float cell) {
  int n = 0;
  while (text[n]) ++n;
  return (n * 6 - 1) * cell;
}
