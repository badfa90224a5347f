/*
 * Checks the 8-bit picture blocks made by CREATE256DIB and the lookup of picture resources. The
 * tests read the memory directly through one fixed layout: 40 header bytes, 1024 bytes of colour
 * table, then the pixel rows from byte 1064, bottom row first. Addresses are compared as distances
 * from the start of the block, so a change of layout must be repeated in these numbers. The
 * resource tests use a made-up instance handle and lay a temporary overlay over the real entry to
 * see altered pictures refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dib/dib.h"
#include "resources/resources.h"

namespace {

// Frees the block through DELETEDIB, the counterpart of CREATE256DIB, even when an ASSERT leaves
// the test early.
struct DibDeleter {
  void operator()(BITMAPINFOHEADER* p) const { DELETEDIB(p); }
};
using Dib = std::unique_ptr<BITMAPINFOHEADER, DibDeleter>;

const uint8_t* Bytes(const BITMAPINFOHEADER* p) { return reinterpret_cast<const uint8_t*>(p); }

// The stride is the row length in bytes rounded up to a multiple of 4, so 33 gives 36 and 6 gives
// 8. It is written out by hand, so that the test does not repeat the formula it checks.
struct SizeCase {
  int16_t w, h;
  uint32_t stride;
};

class CreateTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CreateTest, HeaderIdentityTableAndZeroPixels) {
  const SizeCase& c = GetParam();
  Dib d(CREATE256DIB(c.w, c.h));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->biSize, 40u);
  EXPECT_EQ(d->biWidth, c.w);
  EXPECT_EQ(d->biHeight, c.h);
  EXPECT_EQ(d->biPlanes, 1);
  EXPECT_EQ(d->biBitCount, 8);
  EXPECT_EQ(d->biCompression, 0u);
  EXPECT_EQ(d->biSizeImage, c.stride * uint32_t(c.h));
  EXPECT_EQ(d->biXPelsPerMeter | d->biYPelsPerMeter, 0);
  EXPECT_EQ(d->biClrUsed | d->biClrImportant, 0u);
  const uint8_t* table = Bytes(d.get()) + 40;
  // The first half of the table holds 256 little-endian 16-bit numbers, each equal to its own
  // index: entry 200 is the bytes 200, 0.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[2 * i] | table[2 * i + 1] << 8, i);
  for (int i = 512; i < 1024; ++i) EXPECT_EQ(table[i], 0) << i;
  const uint8_t* pixels = Bytes(d.get()) + 1064;
  for (uint32_t i = 0; i < d->biSizeImage; ++i) ASSERT_EQ(pixels[i], 0) << i;
  // A picture of width 0 has a header and a table but no pixel to address.
  if (c.w > 0 && c.h > 0) {
    EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), 0, int16_t(c.h - 1)), pixels) << "the bottom row comes first";
    // The last pixel of the block: the top row's last one, then the pad.
    EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), int16_t(c.w - 1), 0) - pixels, long(c.stride) * (c.h - 1) + c.w - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreateTest,
                         ::testing::Values(SizeCase{33, 2, 36}, SizeCase{480, 256, 480}, SizeCase{224, 32, 224},
                                           SizeCase{32, 32, 32}, SizeCase{1, 1, 4}, SizeCase{6, 3, 8},
                                           SizeCase{0, 4, 0}));

TEST(Create, RefusesNegativeSides) {
  EXPECT_EQ(CREATE256DIB(-4, 4), nullptr);
  EXPECT_EQ(CREATE256DIB(4, -1), nullptr);
}

TEST(PixelAddress, OutsideThePictureIsNull) {
  Dib d(CREATE256DIB(33, 2));
  // Pairs of x and y. Valid x is 0 to 32 and valid y is 0 to 1, so 33 and 2 are the first values
  // too large; -32768 and 32767 are the ends of int16_t.
  const int16_t outside[][2] = {{33, 0}, {0, 2}, {-1, 0}, {0, -1}, {-32768, 1}, {32767, 1}, {33, 2}};
  for (const auto& p : outside) EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), p[0], p[1]), nullptr) << p[0] << "," << p[1];
  EXPECT_EQ(GETDIBPIXELADDRESS(static_cast<PDIB>(nullptr), 0, 0), nullptr);
  // Row y = 0 is the top row, stored last; the pad bytes 33..35 of a row are never addressed.
  EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), 5, 0) - Bytes(d.get()), 1064 + 36 + 5);
  // Row y = 1 is the bottom row of two, stored first, so no stride is added.
  EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), 32, 1) - Bytes(d.get()), 1064 + 32);
}

TEST(PixelAddress, SpansMoreThan64KiB) {
  Dib d(CREATE256DIB(480, 256));
  // This is byte 123943, the last of the block; the row offset alone, 480 * 255 = 122400, does not
  // fit in 16 bits.
  EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), 479, 0) - Bytes(d.get()), 1064 + 480 * 255 + 479);
  EXPECT_EQ(GETDIBPIXELADDRESS(d.get(), 100, 100) - Bytes(d.get()), 1064 + 480 * 155 + 100);
}

TEST(ColourTable, NormalizeWritesAfterTheHeaderAndCopyMovesAllOfIt) {
  Dib a(CREATE256DIB(4, 4)), b(CREATE256DIB(4, 4));
  uint8_t* table = reinterpret_cast<uint8_t*>(a.get()) + 40;
  // The pattern differs from what normalizing writes: byte 400 starts as 243 and must become 200.
  for (int i = 0; i < 1024; ++i) table[i] = uint8_t(i * 7 + 3);
  COPYDIBPALETTE(b.get(), a.get());
  EXPECT_EQ(std::memcmp(Bytes(b.get()) + 40, table, 1024), 0);
  EXPECT_EQ(Bytes(b.get())[1064 - 1], uint8_t(1023 * 7 + 3)) << "the last byte of the table";

  NORMALIZEDIBCOLORS(a.get());
  EXPECT_EQ(table[2 * 200], 200);
  EXPECT_EQ(table[2 * 200 + 1], 0);
  EXPECT_EQ(table[512], uint8_t(512 * 7 + 3)) << "the second half is left alone";
  NORMALIZEDIBCOLORS(nullptr);
  COPYDIBPALETTE(nullptr, a.get());
}

TEST(Allocate, ZeroFilledAndFreeOfNullIsIgnored) {
  auto* p = static_cast<uint8_t*>(ALLOCATE(123944));
  ASSERT_NE(p, nullptr);
  for (uint32_t i = 0; i < 123944; i += 997) EXPECT_EQ(p[i], 0);
  FREE(p);
  FREE(nullptr);
  DELETEDIB(nullptr);
}

TEST(LoadDibResource, FindsBitmapsByNameWithoutRegardToCase) {
  auto* hinst = reinterpret_cast<HINSTANCE>(uintptr_t(1));
  HDIBRESOURCE h = LOADDIBRESOURCE(hinst, "dice");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LOADDIBRESOURCE(hinst, "DICE"), h);
  const BITMAPINFOHEADER* p = LOCKDIBRESOURCE(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->biWidth, 224);
  EXPECT_EQ(p->biHeight, 32);
  UNLOCKDIBRESOURCE(h);
  FREEDIBRESOURCE(h);

  EXPECT_EQ(LOADDIBRESOURCE(hinst, ""), nullptr);
  EXPECT_EQ(LOADDIBRESOURCE(nullptr, "dice"), nullptr);
  EXPECT_EQ(LOADDIBRESOURCE(hinst, "nosuchpicture"), nullptr) << "a picture the program does not have";
  EXPECT_EQ(LOADDIBRESOURCE(hinst, "curNo"), nullptr) << "a cursor is not a bitmap";
  EXPECT_EQ(LOCKDIBRESOURCE(nullptr), nullptr);
}

// A damaged picture in place of the dice: each damage makes the load fail, which the
// program reports, rather than letting a copy read past the resource.
TEST(LoadDibResource, RefusesADamagedPicture) {
  auto* hinst = reinterpret_cast<HINSTANCE>(uintptr_t(1));
  const ResourceEntry* real = FindResource("BITMAP", "dice");
  ASSERT_NE(real, nullptr);
  struct Damage {
    const char* name;
    size_t offset;  // of a 32-bit field, or SIZE_MAX to cut the picture short
    int32_t value;
  };
  const Damage damages[] = {{"header size", 0, 12},    {"width", 4, 0},       {"height", 8, -32},
                            {"bits", 14, 4},           {"compressed", 16, 1}, {"rows past the end", 8, 33},
                            {"cut short", SIZE_MAX, 0}};
  for (const Damage& d : damages) {
    std::vector<unsigned char> bytes(real->data, real->data + real->size);
    size_t size = bytes.size();
    // Header and table stay whole, but only 100 pixel bytes remain. The bit count below is a
    // 16-bit field, so only its low byte is changed: a four-byte copy at 14 would also overwrite
    // the compression field at 16.
    if (d.offset == SIZE_MAX) size = 1064 + 100;
    else if (d.offset == 14) bytes[14] = static_cast<unsigned char>(d.value);
    else std::memcpy(&bytes[d.offset], &d.value, sizeof d.value);
    // The entry points into bytes, so the overlay has to be removed before the vector goes out of
    // scope at the end of the pass.
    const ResourceEntry damaged{"BITMAP", "dice", bytes.data(), size};
    SetResourceOverlay(&damaged, 1);
    // EXPECT rather than ASSERT, because a failure must still reach the line that removes the
    // overlay.
    EXPECT_EQ(LOADDIBRESOURCE(hinst, "dice"), nullptr) << d.name;
    SetResourceOverlay(nullptr, 0);
  }
  EXPECT_EQ(LOADDIBRESOURCE(hinst, "dice"), real) << "the real one again";
}

}  // namespace
