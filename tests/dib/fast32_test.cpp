/*
 * Checks the opaque and the transparent block copy, COPYDIBBITS and TRANSCOPYDIBBITS. Both take
 * the destination first, then the source, width, height, destination pitch and source pitch; the
 * transparent one adds a key, and source bytes equal to it are skipped. Preset bytes around the
 * block reveal writes outside it, and a plain byte-by-byte loop supplies the expected result for
 * longer rows. The last test runs both copies on real pictures as a save, draw and restore
 * sequence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dib/dib.h"
#include "dib/fast32.h"

namespace {

// Two 8-byte-pitch areas of 4 rows, the destination preset to 0xEE so a stray write shows.
struct Rows {
  uint8_t src[32], dst[32];
  Rows() {
    // The values 1 to 32 include neither the key 0 nor the preset 0xEE, so both copies must give
    // the same result and each copied byte can be told from an untouched one.
    for (int i = 0; i < 32; ++i) src[i] = uint8_t(i + 1);
    std::memset(dst, 0xEE, sizeof dst);
  }
};

struct WidthCase {
  uint32_t width, height;
};

class CopyWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CopyWidthTest, CopiesExactlyTheBlock) {
  const auto [width, height] = GetParam();
  for (bool transparent : {false, true}) {
    Rows r;
    if (transparent) TRANSCOPYDIBBITS(r.dst, r.src, width, height, 8, 8, 0);
    else COPYDIBBITS(r.dst, r.src, width, height, 8, 8);
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 8; ++x) {
        // For a 5 x 3 block, columns 5 to 7 of every row and the whole of row 3 must still hold
        // 0xEE. A width or height of 0 leaves nothing inside.
        const bool inside = x < width && y < height;
        EXPECT_EQ(r.dst[y * 8 + x], inside ? r.src[y * 8 + x] : 0xEE) << x << "," << y << " trans " << transparent;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, CopyWidthTest,
                         ::testing::Values(WidthCase{0, 4}, WidthCase{5, 0}, WidthCase{3, 2}, WidthCase{5, 3},
                                           WidthCase{4, 1}, WidthCase{8, 4}, WidthCase{1, 4}));

TEST(TransCopy, LeavesTheDestinationUnderTransparentPixels) {
  const uint8_t src[4] = {0, 7, 0, 9};
  uint8_t dst[4] = {1, 1, 1, 1};
  TRANSCOPYDIBBITS(dst, src, 4, 1, 4, 4, 0);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), (std::vector<uint8_t>{1, 7, 1, 9}));
}

TEST(TransCopy, AnyWidthAnyKeyMatchesTheRule) {
  // Rows long enough for whole words, runs of the key and a tail; only the low byte of
  // the key counts.
  for (int key : {0, 0xAB, 0x1FF}) {
    // Rows are 40 bytes apart, so even at width 37 three bytes of padding follow each row and must
    // stay as they were.
    for (uint32_t width = 0; width <= 37; ++width) {
      std::vector<uint8_t> src(40 * 3), dst(40 * 3), want;
      for (size_t i = 0; i < src.size(); ++i) {
        // Five of every eleven bytes get the key, single or in short runs.
        src[i] = (i * 37 % 11 < 5) ? uint8_t(key) : uint8_t(i * 13 + 1);
        dst[i] = uint8_t(200 + i % 50);
      }
      // The expected result starts as the untouched destination, so skipped pixels and padding
      // keep their values without further work.
      want = dst;
      for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < width; ++x)
          if (src[y * 40 + x] != uint8_t(key)) want[y * 40 + x] = src[y * 40 + x];
      TRANSCOPYDIBBITS(dst.data(), src.data(), width, 3, 40, 40, key);
      EXPECT_EQ(dst, want) << "width " << width << " key " << key;
    }
  }
}

TEST(Copy, PitchEqualToWidthCopiesOneRun) {
  // The extra byte behind the destination catches a run that goes one byte too far.
  std::vector<uint8_t> src(7 * 5), dst(7 * 5 + 1, 0xEE);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i);
  COPYDIBBITS(dst.data(), src.data(), 7, 5, 7, 7);
  EXPECT_EQ(std::memcmp(dst.data(), src.data(), src.size()), 0);
  EXPECT_EQ(dst.back(), 0xEE);
}

struct DibDeleter {
  void operator()(BITMAPINFOHEADER* p) const { DELETEDIB(p); }
};

TEST(Copy, BlockOutOfAPictureAndBackRestoresIt) {
  std::unique_ptr<BITMAPINFOHEADER, DibDeleter> pic(CREATE256DIB(480, 256)), save(CREATE256DIB(32, 32));
  uint8_t* all = reinterpret_cast<uint8_t*>(pic.get());
  for (uint32_t i = 1064; i < 1064 + 122880; ++i) all[i] = uint8_t(i * 2654435761u >> 24);
  const std::vector<uint8_t> before(all, all + 1064 + 122880);
  const uint32_t stride = DibStride(480);

  // The block at (450, 100): save it, lay a stone-like pattern over it, put it back.
  COPYDIBBITS(GETDIBPIXELADDRESS(save.get(), 0, 31), GETDIBPIXELADDRESS(pic.get(), 450, 131), 30, 32, 32,
              int32_t(stride));
  // Pixel (5, 7) of the saved block is (450 + 5, 100 + 7) in the picture. Both addresses passed to
  // the copy are those of the bottom row, y = 31 and y = 131, because it lies lowest in memory and
  // a positive pitch then climbs the picture.
  EXPECT_EQ(*GETDIBPIXELADDRESS(save.get(), 5, 7), *GETDIBPIXELADDRESS(pic.get(), 455, 107));
  std::vector<uint8_t> stone(32 * 32, 0);
  for (size_t i = 0; i < stone.size(); i += 3) stone[i] = 77;
  TRANSCOPYDIBBITS(GETDIBPIXELADDRESS(pic.get(), 450, 131), stone.data(), 30, 32, int32_t(stride), 32, 0);
  EXPECT_EQ(*GETDIBPIXELADDRESS(pic.get(), 450, 131), 77);
  // The pitches trade places with the direction. The width is 30 because 450 + 30 reaches the
  // right edge at 480.
  COPYDIBBITS(GETDIBPIXELADDRESS(pic.get(), 450, 131), GETDIBPIXELADDRESS(save.get(), 0, 31), 30, 32, int32_t(stride),
              32);
  EXPECT_EQ(std::vector<uint8_t>(all, all + 1064 + 122880), before);
}

}  // namespace
