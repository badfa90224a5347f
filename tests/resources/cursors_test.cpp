/*
 * Checks the cursor resources down to their pixels, and the lookup that finds them. The
 * parameterised test fetches an entry by name, compares its hot spot, then decodes its two bit
 * masks to judge the shape. The last test fixes how FindResource treats case, partial names and
 * null keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/resources.h"

namespace {

enum Ink { kClear, kBlack, kWhite, kInvert };

// The masks follow a 4-byte hot spot: 128 bytes AND, then 128 bytes XOR, 4 bytes to a row,
// leftmost pixel in the high bit. For x = 10, y = 2, byte is 9 and bit 0x20, read from data[13]
// and data[141].
Ink At(const ResourceEntry& e, int x, int y) {
  const size_t byte = size_t(y) * 4 + size_t(x) / 8;
  const unsigned bit = 0x80u >> (x % 8);
  const bool andBit = e.data[4 + byte] & bit, xorBit = e.data[132 + byte] & bit;
  return andBit ? (xorBit ? kInvert : kClear) : (xorBit ? kWhite : kBlack);
}

struct CursorCase {
  const char* name;
  int hotX, hotY;
};

class CursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTest, HasItsHotSpotAndAWhiteShapeEdgedInBlack) {
  const CursorCase& c = GetParam();
  const ResourceEntry* e = FindResource("CURSOR", c.name);
  ASSERT_NE(e, nullptr);
  // 4 + 128 + 128 bytes; stopping here on another size keeps At inside the data.
  ASSERT_EQ(e->size, 260u);
  EXPECT_EQ(e->data[0] | e->data[1] << 8, c.hotX);
  EXPECT_EQ(e->data[2] | e->data[3] << 8, c.hotY);
  int white = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Ink ink = At(*e, x, y);
      EXPECT_NE(ink, kInvert) << x << "," << y;
      if (ink != kWhite) continue;
      ++white;
      // White never touches the transparent surround or the edge of the cursor directly:
      // the black outline keeps the shape visible on any background.
      EXPECT_TRUE(x > 0 && y > 0 && x < 31 && y < 31) << x << "," << y;
      // A failed EXPECT above does not end the test, so a white pixel on the edge still gets here
      // and its neighbours need the bounds test.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && x + dx < 32 && y + dy < 32) {
            EXPECT_NE(At(*e, x + dx, y + dy), kClear) << c.name << " at " << x << "," << y;
          }
    }
  EXPECT_GT(white, 60) << "a shape, not a speck";
  EXPECT_EQ(At(*e, 31, 31) == kClear || At(*e, 0, 31) == kClear, true) << "the surround is transparent";
}

INSTANTIATE_TEST_SUITE_P(All, CursorTest,
                         ::testing::Values(CursorCase{"curNo", 15, 15}, CursorCase{"curDie", 1, 1},
                                           CursorCase{"curMove", 0, 0}, CursorCase{"curPoint", 6, 0},
                                           CursorCase{"curThink", 15, 15}),
                         [](const ::testing::TestParamInfo<CursorCase>& p) { return std::string(p.param.name); });

TEST(FindResource, MatchesTypeAndNameWithoutRegardToCase) {
  const ResourceEntry* e = FindResource("CURSOR", "curNo");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(FindResource("cursor", "CURNO"), e);
  EXPECT_EQ(FindResource("Cursor", "curno"), e);
  EXPECT_EQ(FindResource("BITMAP", "curNo"), nullptr) << "the type is part of the key";
  EXPECT_EQ(FindResource("CURSOR", "curN"), nullptr);
  EXPECT_EQ(FindResource("CURSOR", "curNoo"), nullptr);
  EXPECT_EQ(FindResource("CURSOR", ""), nullptr);
  EXPECT_EQ(FindResource(nullptr, "curNo"), nullptr);
  EXPECT_EQ(FindResource("CURSOR", nullptr), nullptr);
}

}  // namespace
