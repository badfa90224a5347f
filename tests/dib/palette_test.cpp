/*
 * Checks how a MASTER_PALETTE record is filled, turned into a palette object and realized.
 * MASTERPALETTEINIT must come first: it sets the reserved colours, from the installed display or
 * from fixed values when there is none, and clears the object pointer and the range.
 * SETPALETTEFROMDIB then brings in a picture's colours and leaves a finished object, while
 * MAKEPALETTE builds one from the record as it stands. SETPALETTETOHDC hands that object to the
 * display, which is shared state set through SetPaletteDisplay, so the fixture resets it after
 * each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "dib/palette.h"

namespace {

// A display with reserved colours of its own that records what is realized.
class FakeDisplay : public PaletteDisplay {
 public:
  bool reachable = true;
  int realized = 0;
  HDC lastHdc = nullptr;
  const PaletteObject* lastPalette = nullptr;

  bool GetSystemPaletteEntries(PALETTEENTRY (&e)[256]) override {
    if (!reachable) return false;
    // The three channels follow different formulas, so a swapped pair shows up. The 0x33 in the
    // flags must not reach the record, whose fourth byte is expected to be 0.
    for (int i = 0; i < 256; ++i) e[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A), 0x33};
    return true;
  }
  unsigned SelectAndRealizePalette(HDC hdc, const PaletteObject& p) override {
    ++realized;
    lastHdc = hdc;
    lastPalette = &p;
    // An arbitrary number, which SETPALETTETOHDC has to pass back unchanged.
    return 17;
  }
};

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Filling the record with a non-zero pattern exposes fields that a call forgets to set or
    // should not have touched. The pointer is cleared because TearDown frees it even in tests that
    // never initialize the record.
    std::memset(&pal, 0xCD, sizeof pal);
    pal.hPalette = nullptr;
  }
  void TearDown() override {
    MASTERPALETTEFREE(&pal);
    SetPaletteDisplay(nullptr);
  }
  MASTER_PALETTE pal;
};

// A picture whose colour table is all distinct bytes, the fourth byte of each entry included.
PDIB PictureWithColours() {
  PDIB d = CREATE256DIB(4, 4);
  auto* table = reinterpret_cast<uint8_t*>(d) + 40;
  for (int i = 0; i < 1024; ++i) table[i] = uint8_t(i * 5 + 1);
  // The caller owns the block and returns it with DELETEDIB.
  return d;
}

TEST_F(PaletteTest, ReservedEntriesFromTheDisplayPictureEntriesFromTheBoard) {
  FakeDisplay display;
  SetPaletteDisplay(&display);
  ASSERT_EQ(MASTERPALETTEINIT(&pal), 1);
  EXPECT_EQ(pal.hPalette, nullptr);
  EXPECT_EQ(pal.StartReserved, 0);
  EXPECT_EQ(pal.StopReserved, 0);
  // With both ends at 0xFFFF the range lies beyond index 255, so no entry is marked for animation.
  pal.StartReserved = pal.StopReserved = 0xFFFF;
  PDIB board = PictureWithColours();
  ASSERT_EQ(SETPALETTEFROMDIB(&pal, board), 1);
  ASSERT_NE(pal.hPalette, nullptr);
  const uint8_t* table = reinterpret_cast<const uint8_t*>(board) + 40;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = pal.Colors[i];
    // The picture supplies the 236 entries from 10 to 245; the ten at each end keep the display's
    // colours, whatever the picture's table says there.
    if (i >= 10 && i <= 245) {
      EXPECT_EQ(std::memcmp(&c, table + 4 * i, 4), 0) << i;
    } else {
      // Red and blue trade places between a display entry and a colour-table entry.
      EXPECT_EQ(c.rgbRed, i);
      EXPECT_EQ(c.rgbGreen, 255 - i);
      EXPECT_EQ(c.rgbBlue, i ^ 0x5A);
      EXPECT_EQ(c.rgbReserved, 0);
    }
    const PALETTEENTRY& e = pal.hPalette->palPalEntry[i];
    EXPECT_EQ(e.peRed, c.rgbRed);
    EXPECT_EQ(e.peGreen, c.rgbGreen);
    EXPECT_EQ(e.peBlue, c.rgbBlue);
  }
  EXPECT_EQ(pal.hPalette->palVersion, 0x300);
  EXPECT_EQ(pal.hPalette->palNumEntries, 256);
  DELETEDIB(board);
}

TEST_F(PaletteTest, WithoutADisplayTheClassicStaticColoursStandIn) {
  ASSERT_EQ(MASTERPALETTEINIT(&pal), 1);
  const struct {
    int index;
    uint8_t r, g, b;
  } want[] = {{0, 0, 0, 0},       {1, 128, 0, 0},       {7, 192, 192, 192},   {8, 192, 220, 192},
              {9, 166, 202, 240}, {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128},
              {249, 255, 0, 0},   {252, 0, 0, 255},     {255, 255, 255, 255}};
  for (const auto& w : want) {
    const RGBQUAD& c = pal.Colors[w.index];
    EXPECT_EQ((std::array<int, 3>{c.rgbRed, c.rgbGreen, c.rgbBlue}), (std::array<int, 3>{w.r, w.g, w.b})) << w.index;
  }
  // Twenty distinct colours.
  for (int i = 0; i < 256; ++i)
    for (int j = i + 1; j < 256; ++j) {
      // Only pairs with both members among the twenty reserved entries are compared, 190 in all.
      bool reserved = (i < 10 || i > 245) && (j < 10 || j > 245);
      if (reserved) {
        EXPECT_NE(std::memcmp(&pal.Colors[i], &pal.Colors[j], 4), 0) << i << " " << j;
      }
    }
}

TEST_F(PaletteTest, UnreachableScreenLeavesTheRecordAlone) {
  FakeDisplay display;
  display.reachable = false;
  SetPaletteDisplay(&display);
  MASTER_PALETTE before = pal;
  EXPECT_EQ(MASTERPALETTEINIT(&pal), 0);
  // The comparison covers the whole record, so a failed call must not even clear the pointer or
  // the range.
  EXPECT_EQ(std::memcmp(&before, &pal, sizeof pal), 0);
  EXPECT_EQ(MASTERPALETTEINIT(nullptr), 0);
}

struct FlagCase {
  uint16_t start, stop;
  uint8_t low, picture, high;  // flags of entries 0-9, 10-245, 246-255
};

// PaletteTest is a plain fixture, so the parameter comes in through WithParamInterface instead of
// TestWithParam.
class FlagTest : public PaletteTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagTest, MarksEntriesForAnimationAndOwnSlots) {
  const FlagCase& c = GetParam();
  ASSERT_EQ(MASTERPALETTEINIT(&pal), 1);
  // The range is set after MASTERPALETTEINIT, which resets both fields to 0, and before
  // MAKEPALETTE, which reads them.
  pal.StartReserved = c.start;
  pal.StopReserved = c.stop;
  ASSERT_EQ(MAKEPALETTE(&pal), 1);
  for (int i = 0; i < 256; ++i) {
    // Bit 0x01 is PC_RESERVED and follows the range; bit 0x04 is PC_NOCOLLAPSE and belongs to
    // entries 10 to 245 whatever the range. With the range 10 to 245 the middle entries get both,
    // 0x05; with 0 to 255 the outer ones get 0x01 alone.
    uint8_t want = i < 10 ? c.low : i <= 245 ? c.picture : c.high;
    EXPECT_EQ(pal.hPalette->palPalEntry[i].peFlags, want) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, FlagTest,
                         ::testing::Values(FlagCase{0xFFFF, 0xFFFF, 0, 0x04, 0},  // a board
                                           FlagCase{10, 245, 0, 0x05, 0},         // the logo
                                           FlagCase{0, 255, 0x01, 0x05, 0x01}));

TEST_F(PaletteTest, NullArgumentsChangeNothing) {
  PDIB d = CREATE256DIB(2, 2);
  EXPECT_EQ(SETPALETTEFROMDIB(nullptr, d), 0);
  MASTER_PALETTE before = pal;
  EXPECT_EQ(SETPALETTEFROMDIB(&pal, nullptr), 0);
  EXPECT_EQ(std::memcmp(&before, &pal, sizeof pal), 0);
  EXPECT_EQ(MAKEPALETTE(nullptr), 0);
  MASTERPALETTEFREE(nullptr);
  DELETEDIB(d);
}

TEST_F(PaletteTest, RealizesOnlyAPaletteThatWasMade) {
  FakeDisplay display;
  SetPaletteDisplay(&display);
  // A made-up handle: the fake display only stores it for comparison.
  HDC hdc = reinterpret_cast<HDC>(uintptr_t(0x40));
  ASSERT_EQ(MASTERPALETTEINIT(&pal), 1);
  EXPECT_EQ(SETPALETTETOHDC(hdc, &pal), 0u);
  EXPECT_EQ(SETPALETTETOHDC(hdc, nullptr), 0u);
  EXPECT_EQ(display.realized, 0) << "no palette object: the device context is left alone";

  ASSERT_EQ(MAKEPALETTE(&pal), 1);
  EXPECT_EQ(SETPALETTETOHDC(hdc, &pal), 17u);
  EXPECT_EQ(display.realized, 1);
  EXPECT_EQ(display.lastHdc, hdc);
  EXPECT_EQ(display.lastPalette, pal.hPalette);
}

TEST_F(PaletteTest, FreeReleasesTheObjectAndKeepsTheColours) {
  ASSERT_EQ(MASTERPALETTEINIT(&pal), 1);
  pal.StartReserved = 10;
  pal.StopReserved = 245;
  ASSERT_EQ(MAKEPALETTE(&pal), 1);
  RGBQUAD colours[256];
  std::memcpy(colours, pal.Colors, sizeof colours);
  // TearDown frees the record once more, which works because the pointer is null by then.
  MASTERPALETTEFREE(&pal);
  EXPECT_EQ(pal.hPalette, nullptr);
  EXPECT_EQ(pal.StartReserved, 0);
  EXPECT_EQ(pal.StopReserved, 0);
  EXPECT_EQ(std::memcmp(colours, pal.Colors, sizeof colours), 0);

  pal.StartReserved = 3;
  pal.StopReserved = 4;
  MASTERPALETTEFREE(&pal);  // nothing to release: only the three fields change
  EXPECT_EQ(pal.StartReserved, 0);
  EXPECT_EQ(pal.StopReserved, 0);
  EXPECT_EQ(std::memcmp(colours, pal.Colors, sizeof colours), 0);
}

}  // namespace
