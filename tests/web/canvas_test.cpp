// The page's windows composed into one picture: stacking order, whole-pixel enlargement at
// any device position (also for a part that starts inside an enlarged pixel), and what lies
// under the pointer.
#include "platform/web/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kBg = Canvas::kBackground;

struct Fixture {
  Canvas canvas;
  // Two framebuffers: a 2x2 picture with four colours and a 3x1 strip of one colour.
  std::vector<uint32_t> quad{0x000001, 0x000002, 0x000003, 0x000004};
  std::vector<uint32_t> strip{0xAA0000, 0xAA0000, 0xAA0000};
  int a = 0, b = 0;  // the layers' keys

  Fixture() {
    canvas.Resize(10, 6);
    Canvas::Layer& q = canvas.Add(&a);
    q = {&a, 1, 1, 2, true, quad.data(), 2, 2};  // device 1..5 x 1..5
    Canvas::Layer& s = canvas.Add(&b);
    s = {&b, 4, 2, 1, true, strip.data(), 3, 1};  // device 4..7 x 2..3, on top
    canvas.Compose(RECT{0, 0, 10, 6});
  }
  uint32_t At(int x, int y) const { return canvas.Pixels()[static_cast<size_t>(y) * canvas.Width() + x]; }
};

TEST(WebCanvas, ComposesEnlargedLayersBottomFirst) {
  Fixture f;
  const struct {
    int x, y;
    uint32_t want;
  } cases[] = {
      {0, 0, kBg},      {1, 1, 0x000001}, {2, 2, 0x000001}, {3, 1, 0x000002}, {1, 3, 0x000003}, {4, 4, 0x000004},
      {4, 2, 0xAA0000}, {6, 2, 0xAA0000}, {7, 2, kBg},      {3, 2, 0x000002}, {5, 1, kBg},      {9, 5, kBg},
  };
  for (const auto& c : cases) EXPECT_EQ(f.At(c.x, c.y), c.want) << c.x << "," << c.y;

  // Raised, the enlarged picture covers the strip where they meet.
  f.canvas.Raise(&f.a);
  EXPECT_EQ(f.At(4, 2), 0x000002u);
  EXPECT_EQ(f.At(5, 2), 0xAA0000u);
}

TEST(WebCanvas, APartStartingInsideAnEnlargedPixelTakesTheRightSource) {
  Fixture f;
  f.canvas.Raise(&f.a);
  std::vector<uint32_t> before = f.canvas.Pixels();
  // Paint over, then compose only a rectangle that begins in the middle of enlarged pixels.
  f.quad = {0x100000, 0x200000, 0x300000, 0x400000};
  f.canvas.Compose(RECT{2, 2, 4, 5});
  EXPECT_EQ(f.At(2, 2), 0x100000u);
  EXPECT_EQ(f.At(3, 2), 0x200000u);
  EXPECT_EQ(f.At(2, 3), 0x300000u);
  EXPECT_EQ(f.At(3, 4), 0x400000u);
  EXPECT_EQ(f.At(1, 1), before[1 * 10 + 1]);  // outside the rectangle: untouched
  EXPECT_EQ(f.At(4, 2), before[2 * 10 + 4]);
}

TEST(WebCanvas, HiddenAndRemovedLayersLeaveTheBackground) {
  Fixture f;
  f.canvas.Find(&f.b)->shown = false;
  f.canvas.Compose(RECT{0, 0, 10, 6});
  EXPECT_EQ(f.At(6, 2), kBg);
  EXPECT_EQ(f.At(4, 2), 0x000002u);
  f.canvas.Remove(&f.a);
  EXPECT_EQ(f.At(2, 2), kBg);
  EXPECT_EQ(f.canvas.Find(&f.a), nullptr);
}

TEST(WebCanvas, PointerFindsTheTopmostShownLayer) {
  Fixture f;
  EXPECT_EQ(f.canvas.LayerAt(4, 2)->key, &f.b);
  EXPECT_EQ(f.canvas.LayerAt(4, 3)->key, &f.a);
  EXPECT_EQ(f.canvas.LayerAt(0, 0), nullptr);
  EXPECT_EQ(f.canvas.LayerAt(5, 5), nullptr);  // right and bottom edges are outside
  f.canvas.Find(&f.b)->shown = false;
  EXPECT_EQ(f.canvas.LayerAt(4, 2)->key, &f.a);
}

TEST(WebCanvas, ComposedAreasJoinUntilTaken) {
  Fixture f;
  RECT r;
  ASSERT_TRUE(f.canvas.TakeDirty(&r));
  EXPECT_FALSE(f.canvas.TakeDirty(&r));
  f.canvas.Compose(RECT{1, 1, 2, 2});
  f.canvas.Compose(RECT{5, 3, 20, 4});  // clipped to the canvas
  ASSERT_TRUE(f.canvas.TakeDirty(&r));
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 4);
}

}  // namespace
