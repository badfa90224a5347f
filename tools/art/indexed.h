// Palette-indexed pictures: reduction of a canvas to palette entries, and the packed
// 8-bit bitmap layout the program loads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/art/canvas.h"

using Palette = std::array<Rgb, 256>;

struct Indexed {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // top-down
  Indexed(int width, int height) : w(width), h(height), px(size_t(width) * height, 0) {}
  uint8_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint8_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The twenty colours a classic 256-colour display reserves, at entries 0-9 and 246-255.
void PutStaticColours(Palette& pal);

// Chooses `count` colours for the opaque pixels of c, stores them (darkest first) in
// pal[first .. first + count - 1], and maps c onto them with error diffusion of the given
// strength (0 = none). Transparent pixels become index 0.
Indexed Reduce(const Canvas& c, Palette& pal, int first, int count, float dither);

// Maps c onto entries [first, first + count) of an existing palette.
Indexed MapOnto(const Canvas& c, const Palette& pal, int first, int count, float dither);

// 40-byte header, 256 colours (blue, green, red, 0), rows bottom-up padded to 4 bytes.
std::vector<uint8_t> PackedDib(const Indexed& img, const Palette& table);
