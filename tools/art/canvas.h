// Drawing in full colour before the pictures are reduced to palette indices.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0..255
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
inline Rgb Hex(uint32_t v) { return {float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)}; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// An RGB picture with coverage; pixels with coverage below one half end up transparent.
struct Canvas {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  std::vector<float> cover;

  Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height), cover(size_t(width) * height, 0) {}
  Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
  const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
  float& alpha(int x, int y) { return cover[size_t(y) * w + x]; }
  float alpha(int x, int y) const { return cover[size_t(y) * w + x]; }

  // Blends colour c over pixel (x, y) with coverage a.
  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    a = std::min(a, 1.0f);
    Rgb& p = at(x, y);
    float& pa = alpha(x, y);
    p = Mix(p, c, pa > 0 ? a : 1.0f);
    pa = pa + a * (1 - pa);
  }

  // Paints every pixel whose signed distance (negative inside) is below 0.5, coloured by
  // shade(x, y) at the pixel's centre.
  template <class Sdf, class Shade>
  void Fill(Sdf sdf, Shade shade) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float d = sdf(x + 0.5f, y + 0.5f);
        if (d < 0.5f) Blend(x, y, shade(x + 0.5f, y + 0.5f), Clamp01(0.5f - d));
      }
  }
};

// Signed distances, negative inside.
inline float SdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float SdBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float SdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  return std::hypot(px - dx * t, py - dy * t) - r;
}
inline float SdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  // Good enough near the outline, which is all the anti-aliasing needs.
  float nx = (x - cx) / rx, ny = (y - cy) / ry;
  float k = std::hypot(nx, ny);
  return (k - 1) * std::min(rx, ry);
}

// Deterministic noise for textures.
inline float Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}
inline float ValueNoise(float x, float y, int seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
  float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}
inline float Fbm(float x, float y, int seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, seed + i * 17) * amp;
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

struct Sample {
  Rgb c;
  float a;  // 0 empty .. 1 covered
};

// Renders scene(x, y) -> Sample at ss x ss points per pixel and averages them.
template <class Scene>
Canvas Supersample(int w, int h, int ss, Scene scene) {
  Canvas out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb sum;
      float cover = 0;
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          Sample s = scene(x + (i + 0.5f) / ss, y + (j + 0.5f) / ss);
          sum = sum + s.c * s.a;
          cover += s.a;
        }
      if (cover > 0) {
        out.at(x, y) = sum * (1.0f / cover);
        out.alpha(x, y) = cover / float(ss * ss);
      }
    }
  return out;
}
