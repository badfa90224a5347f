/*
 * Turns full-colour canvases into eight-bit pictures and lays those out as packed bitmaps. Reduce
 * picks colours from the covered pixels, stores them in the caller's palette and passes on to
 * MapOnto, which gives each covered pixel an index and spreads the colour error to its neighbours.
 * MapOnto also works alone on a palette that is already filled. An indexed picture means nothing
 * without its palette, so PackedDib must get the same one that the mapping used.
 */
#include "tools/art/indexed.h"

#include <algorithm>
#include <numeric>

namespace {

// Green weighs most and blue least, roughly as the eye does.
float Distance(const Rgb& a, const Rgb& b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // Left squared, as the results are only compared with each other.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

float Channel(const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

float Luma(const Rgb& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Whole numbers within 0..255 make the later casts to bytes exact.
Rgb Round(Rgb c) {
  auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 255.0f)); };
  return {q(c.r), q(c.g), q(c.b)};
}

// Median cut: the box with the largest spread is split at its median until there are
// enough boxes; a few rounds of k-means then settle the colours.
std::vector<Rgb> ChooseColours(const std::vector<Rgb>& samples, int count) {
  struct Box {
    size_t begin, end;
  };
  // Boxes are half-open ranges of this copy, which the splits reorder.
  std::vector<Rgb> s = samples;
  std::vector<Box> boxes{{0, s.size()}};
  auto spread = [&](const Box& b, int& channel) {
    float best = -1;
    for (int k = 0; k < 3; ++k) {
      double sum = 0, sq = 0;
      for (size_t i = b.begin; i < b.end; ++i) {
        double v = Channel(s[i], k);
        sum += v;
        sq += v * v;
      }
      double n = double(b.end - b.begin);
      // The sum of squared deviations, not divided by n, so well-filled boxes are split sooner.
      // Values 10 and 20 give 500 - 900 / 2 = 50.
      float var = float(sq - sum * sum / n);
      if (var > best) best = var, channel = k;
    }
    return best;
  };
  while (int(boxes.size()) < count) {
    int pick = -1, channel = 0;
    // Boxes of practically one colour are not worth splitting, so the result may hold fewer than
    // count colours.
    float best = 0.5f;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int ch = 0;
      float v = spread(boxes[i], ch);
      if (v > best) best = v, pick = int(i), channel = ch;
    }
    if (pick < 0) break;
    // A copy, because the entry is overwritten before b.end is used. With two or more samples in
    // the box, neither half is empty.
    Box b = boxes[size_t(pick)];
    size_t mid = b.begin + (b.end - b.begin) / 2;
    std::sort(s.begin() + long(b.begin), s.begin() + long(b.end), [channel](const Rgb& x, const Rgb& y) {
      float a = Channel(x, channel), c = Channel(y, channel);
      if (a != c) return a < c;
      return Luma(x) < Luma(y);
    });
    boxes[size_t(pick)] = {b.begin, mid};
    boxes.push_back({mid, b.end});
  }
  std::vector<Rgb> colours;
  for (const Box& b : boxes) {
    Rgb sum;
    for (size_t i = b.begin; i < b.end; ++i) sum = sum + s[i];
    colours.push_back(sum * (1.0f / float(b.end - b.begin)));
  }
  for (int round = 0; round < 6; ++round) {
    std::vector<Rgb> sum(colours.size());
    std::vector<int> n(colours.size(), 0);
    for (const Rgb& p : samples) {
      size_t best = 0;
      float bd = Distance(p, colours[0]);
      for (size_t j = 1; j < colours.size(); ++j) {
        float d = Distance(p, colours[j]);
        if (d < bd) bd = d, best = j;
      }
      sum[best] = sum[best] + p;
      ++n[best];
    }
    // A colour that attracted no samples keeps its value, which also avoids dividing by zero.
    for (size_t j = 0; j < colours.size(); ++j)
      if (n[j] > 0) colours[j] = sum[j] * (1.0f / float(n[j]));
  }
  // Rounding waits until the averaging is done. Sorting then orders the palette from dark to
  // light, whatever order the boxes were split in.
  for (Rgb& c : colours) c = Round(c);
  std::sort(colours.begin(), colours.end(), [](const Rgb& a, const Rgb& b) {
    if (Luma(a) != Luma(b)) return Luma(a) < Luma(b);
    if (a.r != b.r) return a.r < b.r;
    return a.g < b.g;
  });
  return colours;
}

}  // namespace

// Fills the ten entries at each end with the Windows static colours, leaving 10 to 245 free for a
// picture's own.
void PutStaticColours(Palette& pal) {
  static const uint32_t kLow[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                    0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
  static const uint32_t kHigh[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                     0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (int i = 0; i < 10; ++i) {
    pal[size_t(i)] = Hex(kLow[i]);
    pal[size_t(246 + i)] = Hex(kHigh[i]);
  }
}

Indexed MapOnto(const Canvas& c, const Palette& pal, int first, int count, float dither) {
  Indexed out(c.w, c.h);
  std::vector<Rgb> err(size_t(c.w + 2) * 2);
  // Two error rows take turns, each with a spare cell at both ends so that x - 1 and x + 1 stay in
  // bounds. With a width of 4 they start at cells 1 and 7 of 12.
  auto row = [&](int which) { return err.data() + size_t(which & 1) * size_t(c.w + 2) + 1; };
  for (int y = 0; y < c.h; ++y) {
    Rgb* cur = row(y);
    Rgb* next = row(y + 1);
    // This buffer still holds errors from a row already drawn.
    std::fill(next - 1, next + c.w + 1, Rgb{});
    for (int x = 0; x < c.w; ++x) {
      // Uncovered pixels get no palette index and pass no error on.
      if (c.alpha(x, y) < 0.5f) continue;
      // dither scales the error only for choosing the colour; at 0 this is a plain nearest match.
      Rgb want = c.at(x, y) + cur[x] * dither;
      int best = first;
      float bd = Distance(want, pal[size_t(first)]);
      for (int j = first + 1; j < first + count; ++j) {
        float d = Distance(want, pal[size_t(j)]);
        if (d < bd) bd = d, best = j;
      }
      out.at(x, y) = uint8_t(best);
      // The error is carried on unscaled. A value of 100 drawn as 96 leaves 4, of which the right
      // neighbour gets 1.75; the four weights add up to one.
      Rgb e = c.at(x, y) + cur[x] + pal[size_t(best)] * -1.0f;
      // Keep the diffused error bounded so a flat area never rings.
      auto cap = [](float v) { return std::clamp(v, -48.0f, 48.0f); };
      e = {cap(e.r), cap(e.g), cap(e.b)};
      cur[x + 1] = cur[x + 1] + e * (7 / 16.0f);
      next[x - 1] = next[x - 1] + e * (3 / 16.0f);
      next[x] = next[x] + e * (5 / 16.0f);
      next[x + 1] = next[x + 1] + e * (1 / 16.0f);
    }
  }
  return out;
}

// Uses the same coverage limit as MapOnto, so no palette entry is spent on a pixel that will not
// be drawn. first + count must not exceed the palette's size.
Indexed Reduce(const Canvas& c, Palette& pal, int first, int count, float dither) {
  std::vector<Rgb> samples;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.alpha(x, y) >= 0.5f) samples.push_back(c.at(x, y));
  std::vector<Rgb> colours = ChooseColours(samples, count);
  for (size_t i = 0; i < colours.size(); ++i) pal[size_t(first) + i] = colours[i];
  // Only the entries just written are searched, since there may be fewer than count.
  return MapOnto(c, pal, first, int(colours.size()), dither);
}

std::vector<uint8_t> PackedDib(const Indexed& img, const Palette& table) {
  // Rows are padded to a multiple of four bytes: a width of 30 takes 32.
  const uint32_t stride = (uint32_t(img.w) + 3) & ~3u;
  const uint32_t image = stride * uint32_t(img.h);
  // 40 bytes of header and 256 table entries of 4 bytes come before the pixels.
  std::vector<uint8_t> out(1064 + image, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(img.w));
  put32(8, uint32_t(img.h));
  // One plane, then eight bits per pixel.
  out[12] = 1;
  out[14] = 8;
  put32(20, image);
  // Table entries are stored blue, green, red, with the fourth byte left at zero.
  for (size_t i = 0; i < 256; ++i) {
    Rgb c = Round(table[i]);
    out[40 + 4 * i] = uint8_t(c.b);
    out[41 + 4 * i] = uint8_t(c.g);
    out[42 + 4 * i] = uint8_t(c.r);
  }
  // A positive height means bottom-up rows, so the top row is written last; padding bytes stay
  // zero.
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) out[1064 + size_t(img.h - 1 - y) * stride + size_t(x)] = img.at(x, y);
  return out;
}
