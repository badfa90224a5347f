/*
 * Checks how cursors get from the resources to the display, by comparing what the headless backend
 * was last given with the raw resource bytes. Ink works out the expected value of each pixel from
 * the resource itself, without using the loader under test. The remaining tests cover name lookup,
 * repeated and null cursors, the shared arrow and the recorded beeps.
 */
#include "resources/resources.h"
#include "tests/platform/fixture.h"

namespace {

using Cursors = WindowTest;

// What the resource says for pixel (x, y): 0 black, 1 white, 2 clear, 3 inverted.
int Ink(const ResourceEntry& e, int x, int y) {
  // After four bytes of hot spot come two masks of 128 bytes, 32 rows of 4 bytes each, with the
  // leftmost pixel in the highest bit. Pixel (10, 2) is in byte 9 under bit 0x20, so it is read
  // from data[13] and data[141].
  const size_t byte = static_cast<size_t>(y) * 4 + static_cast<size_t>(x) / 8;
  const unsigned bit = 0x80u >> (x % 8);
  const bool a = e.data[4 + byte] & bit, b = e.data[132 + byte] & bit;
  return a ? (b ? 3 : 2) : (b ? 1 : 0);
}

TEST_F(Cursors, ComeFromTheResourcesWithTheirHotSpotsAndGrowWithTheWindows) {
  SetDisplayScale(2);
  for (const char* name : {"curNo", "curDie", "curMove", "curPoint", "curThink"}) {
    const ResourceEntry* e = FindResource("CURSOR", name);
    ASSERT_NE(e, nullptr) << name;
    HCURSOR c = LoadCursor(desk.instance(), name);
    ASSERT_NE(c, nullptr) << name;
    SetCursor(c);
    const HeadlessBackend& b = desk.backend();
    ASSERT_EQ(b.cursorWidth, 64);
    // The hot spot is two little-endian 16-bit numbers, doubled here like the picture.
    EXPECT_EQ(b.cursorHotX, 2 * (e->data[0] | e->data[1] << 8)) << name;
    EXPECT_EQ(b.cursorHotY, 2 * (e->data[2] | e->data[3] << 8)) << name;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(b.cursorPixels[y * 64 + x], Ink(*e, x / 2, y / 2)) << name << " " << x << "," << y;
    EXPECT_TRUE(DestroyCursor(c));
  }
}

TEST_F(Cursors, NamesMatchWithoutCaseAndUnknownOnesGiveNothing) {
  HCURSOR c = LoadCursor(desk.instance(), "CURNO");
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(LoadCursor(desk.instance(), "curNothing"), nullptr);
  DestroyCursor(c);
}

TEST_F(Cursors, SettingTheSameCursorAgainCostsNothingAndNullHidesThePointer) {
  HCURSOR c = LoadCursor(desk.instance(), "curDie");
  SetCursor(c);
  const int changes = desk.backend().cursorChanges;
  EXPECT_EQ(SetCursor(c), c);
  EXPECT_EQ(desk.backend().cursorChanges, changes) << "set on every mouse move, shown once";
  SetCursor(nullptr);
  EXPECT_TRUE(desk.backend().cursorPixels.empty());
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(DestroyCursor(arrow)) << "the standard arrow is shared";
  DestroyCursor(c);
}

TEST_F(Cursors, BeepsAreRecordedByKind) {
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBeep(MB_OK);
  EXPECT_EQ(desk.beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, MB_OK}));
}

}  // namespace
