// The five mouse cursors: white shapes with a black outline on a transparent surround.
#include <array>
#include <functional>

#include "tools/art/art.h"
#include "tools/art/canvas.h"

namespace {

// kClear is zero, so a value-initialised grid starts fully transparent.
enum Ink : uint8_t { kClear, kBlack, kWhite };

struct Cursor {
  std::array<std::array<Ink, 32>, 32> ink{};  // [y][x]

  // A white shape (inside where sdf < 0 at the pixel centre) edged in black `outline`
  // pixels wide; later shapes cover earlier ones.
  void Shape(const std::function<float(float, float)>& sdf, float outline = 1.0f) {
    // A pixel at or beyond the outline distance is left untouched, so earlier shapes stay visible
    // around later ones.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float d = sdf(x + 0.5f, y + 0.5f);
        if (d < 0) ink[size_t(y)][size_t(x)] = kWhite;
        else if (d < outline) ink[size_t(y)][size_t(x)] = kBlack;
      }
  }
  void Black(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ink[size_t(y)][size_t(x)] = kBlack;
  }
  // Edges white areas that touch the surround, for shapes drawn without their own edge.
  void Edge() {
    // Looks at all eight neighbours, so diagonal steps get an edge too. It only turns clear pixels
    // black and adds no white, so running it a second time changes nothing.
    auto copy = ink;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (copy[size_t(y)][size_t(x)] != kClear) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && copy[size_t(ny)][size_t(nx)] == kWhite)
              ink[size_t(y)][size_t(x)] = kBlack;
          }
      }
  }

  // Packs the grid as four bytes of hot spot, a 128-byte AND mask at offset 4 and a 128-byte XOR
  // mask at 132, 260 in all. Clear sets only the AND bit and keeps the screen, white sets only the
  // XOR bit, and black sets neither. Hot spot coordinates must fit in one byte, as the high bytes
  // stay zero.
  std::vector<uint8_t> Bytes(int hotX, int hotY) {
    Edge();
    std::vector<uint8_t> out(260, 0);
    out[0] = uint8_t(hotX);
    out[2] = uint8_t(hotY);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // The leftmost pixel is the highest bit: x = 10, y = 3 gives byte 13 and bit 0x20.
        size_t byte = size_t(y) * 4 + size_t(x) / 8;
        uint8_t bit = uint8_t(0x80 >> (x % 8));
        Ink k = ink[size_t(y)][size_t(x)];
        if (k == kClear) out[4 + byte] |= bit;
        if (k == kWhite) out[132 + byte] |= bit;
      }
    return out;
  }
};

// Even-odd test: each edge crossed to the right of the point flips the answer. Comparing both ends
// with the same strict test skips horizontal edges, so the division never sees a zero height.
bool InPolygon(float x, float y, const std::vector<std::array<float, 2>>& p) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i][1] > y) != (p[j][1] > y) && x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      in = !in;
  }
  return in;
}

Cursor NoEntry() {
  Cursor c;
  c.Shape([](float x, float y) {
    float d = std::hypot(x - 16, y - 16);
    // max intersects two shapes and min joins them. At distance 11 the ring gives max(-2.5, -1.5)
    // = -1.5, which is white; at 14 it gives 0.5, which falls in the outline.
    float ring = std::max(d - 13.5f, 9.5f - d);
    float bar = std::max(SdSegment(x, y, 9.3f, 9.3f, 22.7f, 22.7f, 2.3f), d - 10.0f);
    return std::min(ring, bar);
  });
  return c;
}

// Black does not clip, so the whole face must lie inside the 32 x 32 grid.
void Die(Cursor& c, int x0, int y0, std::initializer_list<std::array<int, 2>> pips) {
  // Face pixels x0 .. x0 + 14 and y0 .. y0 + 14, 3 x 3 pips at their top-left corners.
  c.Shape([=](float x, float y) { return SdBox(x, y, float(x0), float(y0), x0 + 15.0f, y0 + 15.0f, 2.5f); });
  for (auto [px, py] : pips) c.Black(x0 + px, y0 + py, x0 + px + 2, y0 + py + 2);
}

Cursor Dice() {
  Cursor c;
  // The rear die goes first, so that the front one and its outline cover the corner where they
  // overlap.
  Die(c, 14, 14, {{{10, 2}}, {{6, 6}}, {{2, 10}}});
  Die(c, 1, 1, {{{2, 2}}, {{10, 2}}, {{6, 6}}, {{2, 10}}, {{10, 10}}});
  return c;
}

Cursor Arrow() {
  Cursor c;
  const std::vector<std::array<float, 2>> arrow = {{1, 1},         {1, 22},    {6, 17},    {10, 26},
                                                   {13.5f, 24.5f}, {9.5f, 16}, {16.5f, 16}};
  // The polygon test gives a side and not a distance, so Shape draws no outline here and Edge adds
  // it.
  c.Shape([&](float x, float y) { return InPolygon(x, y, arrow) ? -1.0f : 1.0f; }, 0);
  c.Edge();
  return c;
}

Cursor Hand() {
  Cursor c;
  c.Shape(
      [](float x, float y) {
        float d = SdBox(x, y, 5, 1, 9, 17, 2);                             // index finger
        d = std::min(d, SdBox(x, y, 9, 8, 13, 18, 2));                     // middle
        d = std::min(d, SdBox(x, y, 13, 9, 17, 18, 2));                    // ring
        d = std::min(d, SdBox(x, y, 17, 11, 21, 19, 2));                   // little finger
        d = std::min(d, SdBox(x, y, 5, 15, 21, 27, 3.5f));                 // palm
        d = std::min(d, SdSegment(x, y, 6.5f, 21.5f, 2.8f, 14.5f, 2.2f));  // thumb
        d = std::min(d, SdBox(x, y, 7, 26, 20, 31, 0.5f));                 // cuff
        // Only the sign is kept, so the joined parts form one white area without black between
        // them.
        return d > 0 ? 1.0f : -1.0f;
      },
      0);
  c.Edge();
  // The finger boxes meet at x = 9, 13 and 17, so these columns redraw the seams lost in the
  // union. The Edge call in Bytes leaves them alone because they are not clear.
  c.Black(9, 9, 9, 14);
  c.Black(13, 10, 13, 15);
  c.Black(17, 12, 17, 16);
  c.Black(7, 26, 19, 26);
  return c;
}

Cursor Think() {
  Cursor c;
  c.Shape([](float x, float y) { return SdCircle(x, y, 27, 27, 2.6f); });
  c.Shape([](float x, float y) { return SdCircle(x, y, 19.5f, 19.5f, 4.5f); });
  c.Shape([](float x, float y) { return SdCircle(x, y, 9.5f, 9.5f, 8.3f); });
  return c;
}

}  // namespace

// The first two numbers of each Bytes call are the hot spot: the arrow's is the black pixel just
// outside its tip, the hand's the outline above the index finger.
std::vector<Resource> MakeCursors() {
  return {
      {"CURSOR", "curNo", NoEntry().Bytes(15, 15)},  {"CURSOR", "curDie", Dice().Bytes(1, 1)},
      {"CURSOR", "curMove", Arrow().Bytes(0, 0)},    {"CURSOR", "curPoint", Hand().Bytes(6, 0)},
      {"CURSOR", "curThink", Think().Bytes(15, 15)},
  };
}
