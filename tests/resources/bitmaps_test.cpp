#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/themes.h"
#include "dib/dib.h"
#include "dib/palette.h"
#include "resources/resources.h"

namespace {

// The pointer leads into the resource's own data, as the first bitmap test confirms, so callers
// have nothing to free.
const BITMAPINFOHEADER* Bitmap(const std::string& name) {
  static const HINSTANCE self = reinterpret_cast<HINSTANCE>(uintptr_t(1));
  return LOCKDIBRESOURCE(LOADDIBRESOURCE(self, name.c_str()));
}

uint8_t Pixel(const BITMAPINFOHEADER* p, int x, int y) { return *GETDIBPIXELADDRESS(p, int16_t(x), int16_t(y)); }

// The table follows the 40-byte header with 4 bytes an entry, so entry 10 starts at byte 80.
// Copying the bytes avoids reading them through a pointer of another type.
RGBQUAD TableEntry(const BITMAPINFOHEADER* p, int i) {
  RGBQUAD c;
  std::memcpy(&c, reinterpret_cast<const uint8_t*>(p) + 40 + 4 * i, 4);
  return c;
}

// The reserved byte is left out, as it is no part of the colour.
bool Same(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// The weights add up to 1, so the result runs from 0 for black to 255 for white, the scale of
// every brightness limit below.
float Luma(const RGBQUAD& c) { return 0.299f * c.rgbRed + 0.587f * c.rgbGreen + 0.114f * c.rgbBlue; }

// Mean brightness of a rectangle, through the picture's own colour table.
float MeanLuma(const BITMAPINFOHEADER* p, int x0, int y0, int x1, int y1) {
  float sum = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) sum += Luma(TableEntry(p, Pixel(p, x, y)));
  // Both corners are included, hence the + 1: columns 34 to 61 are 28 columns.
  return sum / float((x1 - x0 + 1) * (y1 - y0 + 1));
}

// The set is sorted, so callers take its first and last elements as the lowest and highest index.
// It is empty if biHeight isn't positive, and then those elements must not be read.
std::set<int> IndicesUsed(const BITMAPINFOHEADER* p) {
  std::set<int> used;
  for (int y = 0; y < p->biHeight; ++y)
    for (int x = 0; x < p->biWidth; ++x) used.insert(Pixel(p, x, y));
  return used;
}

struct BitmapCase {
  std::string name;
  int w, h;
};

class BitmapTest : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapTest, IsAnUncompressed8BitPictureWithAFullTable) {
  const BitmapCase& c = GetParam();
  const ResourceEntry* e = FindResource("BITMAP", c.name.c_str());
  ASSERT_NE(e, nullptr);
  const BITMAPINFOHEADER* p = Bitmap(c.name);
  ASSERT_EQ(static_cast<const void*>(p), e->data);
  const uint32_t stride = DibStride(c.w);
  EXPECT_EQ(e->size, 1064 + stride * uint32_t(c.h));
  EXPECT_EQ(p->biSize, 40u);
  EXPECT_EQ(p->biWidth, c.w);
  EXPECT_EQ(p->biHeight, c.h);
  EXPECT_EQ(p->biPlanes, 1);
  EXPECT_EQ(p->biBitCount, 8);
  EXPECT_EQ(p->biCompression, 0u);
  EXPECT_EQ(p->biSizeImage, stride * uint32_t(c.h));
  EXPECT_EQ(p->biClrUsed, 0u) << "all 256 colours";
}

// Every theme's board and stones, the dice and the logo.
std::vector<BitmapCase> AllBitmaps() {
  std::vector<BitmapCase> all;
  for (int board = 0; board < kBoardCount; ++board) {
    all.push_back({ThemePictureName(board), 480, 256});
    for (int side = 0; side < 2; ++side) all.push_back({ThemePictureName(board, side), 32, 32});
  }
  all.push_back({"DICE", 224, 32});
  all.push_back({"ZEKLOGO", 480, 256});
  return all;
}

INSTANTIATE_TEST_SUITE_P(All, BitmapTest, ::testing::ValuesIn(AllBitmaps()),
                         [](const ::testing::TestParamInfo<BitmapCase>& i) { return i.param.name; });

class BoardTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BoardTest, UsesOnlyItsOwnEntriesAndShowsTheLayout) {
  const BITMAPINFOHEADER* b = Bitmap(GetParam());
  ASSERT_NE(b, nullptr);
  for (int i : IndicesUsed(b)) {
    EXPECT_GE(i, 10);
    EXPECT_LE(i, 245);
  }
  // The track squares alternate between two tones: every square of one tone is brighter
  // than every square of the other.
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1, -1};
  for (int col = 0; col < 3; ++col)
    for (int row = 1; row <= 13; ++row) {
      // Squares are 32 wide and 64 high, and row counts along x. The first spans 32 to 63 across
      // and 32 to 95 down; trimming two pixels from each edge leaves 34 to 61 and 34 to 93, so
      // borders don't sway the mean.
      float l = MeanLuma(b, 32 * row + 2, 32 + 64 * col + 2, 32 * row + 29, 32 + 64 * col + 61);
      // Neighbours in either direction differ in the parity of row + col, so parity picks the
      // tone, as on a chessboard.
      lo[(row + col) % 2] = std::min(lo[(row + col) % 2], l);
      hi[(row + col) % 2] = std::max(hi[(row + col) % 2], l);
    }
  // Either parity may be the brighter one. What counts is that its darkest square beats the
  // brightest of the other by more than 15.
  EXPECT_TRUE(lo[0] > hi[1] + 15 || lo[1] > hi[0] + 15)
      << "two clearly different tones: " << lo[0] << "-" << hi[0] << " and " << lo[1] << "-" << hi[1];
  // White panel texts need a dark ground: names, game counts, stones left.
  const int panels[][4] = {{64, 0, 152, 20},  {328, 0, 416, 20}, {5, 2, 35, 20},
                           {448, 2, 479, 20}, {5, 234, 35, 253}, {448, 234, 477, 253}};
  // The mean leaves out a margin at the left, top and right: the first panel is measured from 68
  // to 150 across and 2 to 20 down.
  for (const auto& r : panels) EXPECT_LT(MeanLuma(b, r[0] + 4, r[1] + 2, r[2] - 2, r[3]), 60) << r[0] << "," << r[1];
}

// The boards' names, one for each theme.
std::vector<std::string> ThemeBoards() {
  std::vector<std::string> names;
  for (int board = 0; board < kBoardCount; ++board) names.push_back(ThemePictureName(board));
  return names;
}
const std::vector<std::string> kThemes = ThemeBoards();

INSTANTIATE_TEST_SUITE_P(Themes, BoardTest, ::testing::ValuesIn(kThemes));

TEST(ZekBoard, IsLowColour) {
  std::set<int> used = IndicesUsed(Bitmap("ZEK"));
  EXPECT_LE(used.size(), 38u);
  EXPECT_GE(*used.begin(), 43);
  EXPECT_LE(*used.rbegin(), 163);
}

class StoneTest : public ::testing::TestWithParam<std::string> {};

// Stones are drawn through their board's palette: every index they use must show there
// the colour the stone was drawn with, and mean nothing on the board itself.
TEST_P(StoneTest, RoundOnATransparentGroundInTheBoardsColours) {
  const std::string theme = GetParam();
  const BITMAPINFOHEADER* board = Bitmap(theme);
  const std::set<int> boardIndices = IndicesUsed(board);
  float meanR[2] = {}, meanG[2] = {}, meanB[2] = {};
  for (int side = 0; side < 2; ++side) {
    const BITMAPINFOHEADER* s = Bitmap(theme + char('0' + side));
    ASSERT_NE(s, nullptr);
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        uint8_t v = Pixel(s, x, y);
        bool inside = std::hypot(x + 0.5f - 16, y + 0.5f - 16) < 13.5f;
        bool outside = std::hypot(x + 0.5f - 16, y + 0.5f - 16) > 15.5f;
        if (inside) {
          EXPECT_NE(v, 0) << "a solid disc at " << x << "," << y;
        }
        if (outside) {
          EXPECT_EQ(v, 0) << "a transparent surround at " << x << "," << y;
        }
        if (v == 0) continue;
        ++opaque;
        EXPECT_TRUE(v >= 10 && v <= 245) << int(v);
        EXPECT_TRUE(Same(TableEntry(board, v), TableEntry(s, v))) << theme << side << " index " << int(v);
        EXPECT_EQ(boardIndices.count(v), 0u) << "index " << int(v) << " is also a board colour";
        RGBQUAD c = TableEntry(board, v);
        meanR[side] += c.rgbRed, meanG[side] += c.rgbGreen, meanB[side] += c.rgbBlue;
      }
    meanR[side] /= float(opaque), meanG[side] /= float(opaque), meanB[side] /= float(opaque);
  }
  float apart = std::hypot(meanR[0] - meanR[1], meanG[0] - meanG[1], meanB[0] - meanB[1]);
  EXPECT_GT(apart, 120) << "the two sides' stones are clearly different";
  // Without colour the sides still part by brightness; so they do for each kind of colour
  // blindness (the colours as a protanope, a deuteranope and a tritanope see them: the
  // full-severity matrices of Machado, Oliveira and Fernandes).
  auto luma = [&](int side) { return 0.299f * meanR[side] + 0.587f * meanG[side] + 0.114f * meanB[side]; };
  EXPECT_GT(std::fabs(luma(0) - luma(1)), 50) << "apart in grey: " << luma(0) << " and " << luma(1);
  struct Vision {
    const char* name;
    float m[3][3];
  };
  const Vision kVisions[] = {
      {"protanopia",
       {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}},
      {"deuteranopia",
       {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}},
      {"tritanopia",
       {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}},
  };
  const float diff[3] = {meanR[0] - meanR[1], meanG[0] - meanG[1], meanB[0] - meanB[1]};
  for (const Vision& v : kVisions) {
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = v.m[k][0] * diff[0] + v.m[k][1] * diff[1] + v.m[k][2] * diff[2];
    EXPECT_GT(std::hypot(d[0], d[1], d[2]), 90) << "apart with " << v.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, StoneTest, ::testing::ValuesIn(kThemes));

// Dark and light halves of a stone, each pixel against the stone's own mean brightness:
// the shape of its marks, whatever its colours.
std::vector<bool> MarkShape(const BITMAPINFOHEADER* board, const BITMAPINFOHEADER* stone) {
  float sum = 0;
  int n = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (Pixel(stone, x, y) != 0) sum += Luma(TableEntry(board, Pixel(stone, x, y))), ++n;
  std::vector<bool> shape(32 * 32, false);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (Pixel(stone, x, y) != 0)
        shape[size_t(y * 32 + x)] = Luma(TableEntry(board, Pixel(stone, x, y))) > sum / float(n);
  return shape;
}

// The high-contrast board: black, white and one strong colour, and the two sides' stones
// told apart by their marks as well, so that not even brightness is needed.
TEST(ContrastBoard, BlackWhiteAndOneColourAndStonesPartByMark) {
  int board = -1;
  for (int n = 0; n < kBoardCount; ++n)
    if (std::string(kBoardThemes[n].key) == "contrast") board = n;
  ASSERT_GE(board, 0);
  const BITMAPINFOHEADER* b = Bitmap(ThemePictureName(board));
  ASSERT_NE(b, nullptr);
  // Every pixel of the track is black, white or a dark grey: nothing between to blur.
  for (int y = 32; y < 224; ++y)
    for (int x = 32; x < 448; ++x) {
      const RGBQUAD c = TableEntry(b, Pixel(b, x, y));
      EXPECT_TRUE(c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue) << x << "," << y << " is grey";
      EXPECT_TRUE(c.rgbRed < 80 || c.rgbRed > 240) << x << "," << y << ": " << int(c.rgbRed);
    }
  const std::vector<bool> s0 = MarkShape(b, Bitmap(ThemePictureName(board, 0)));
  const std::vector<bool> s1 = MarkShape(b, Bitmap(ThemePictureName(board, 1)));
  // Light where the other is light, or dark where it is dark, on few pixels only: one
  // shape cannot be taken for the other, nor for its negative.
  int same = 0, inside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (std::hypot(x + 0.5f - 16, y + 0.5f - 16) > 13.5f) continue;
      ++inside;
      same += s0[size_t(y * 32 + x)] == s1[size_t(y * 32 + x)];
    }
  EXPECT_GT(same, inside / 5) << "not one stone's negative";
  EXPECT_LT(same, inside * 4 / 5) << "different marks";
}

TEST(Dice, LookTheSameOnEveryBoard) {
  const BITMAPINFOHEADER* dice = Bitmap("DICE");
  for (const std::string& theme : kThemes) {
    const BITMAPINFOHEADER* board = Bitmap(theme);
    ASSERT_NE(board, nullptr) << theme;
    for (int v : IndicesUsed(dice)) {
      if (v == 0) continue;
      EXPECT_TRUE(v >= 10 && v <= 245) << v;
      EXPECT_TRUE(Same(TableEntry(dice, v), TableEntry(board, v))) << theme << " index " << v;
    }
  }
}

// Connected groups of dark pixels inside a face: its pips (or the cross).
int Marks(const BITMAPINFOHEADER* dice, int face) {
  // Marks pixels already taken into a group, with coordinates counted within this face; only the
  // pixel lookup adds face * 32.
  std::vector<int> seen(32 * 32, 0);
  auto dark = [&](int x, int y) { return Luma(TableEntry(dice, Pixel(dice, face * 32 + x, y))) < 128; };
  int groups = 0;
  // Starting at 5 and ending at 26 keeps a five-pixel rim out of the search, so a dark edge isn't
  // counted as a pip.
  for (int y = 5; y <= 26; ++y)
    for (int x = 5; x <= 26; ++x) {
      if (seen[size_t(y * 32 + x)] || !dark(x, y)) continue;
      ++groups;
      std::vector<std::pair<int, int>> todo{{x, y}};
      // Marked when queued, not when taken out, so a pixel reached from two neighbours is queued
      // once.
      seen[size_t(y * 32 + x)] = 1;
      while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        // Pixels touching just at a corner don't join, so a diagonal stroke must be thick enough
        // to hold together as one group.
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
          int nx = cx + s[0], ny = cy + s[1];
          // The limits are tested first, so the array and the picture are read only inside the
          // search area.
          if (nx < 5 || ny < 5 || nx > 26 || ny > 26 || seen[size_t(ny * 32 + nx)] || !dark(nx, ny)) continue;
          seen[size_t(ny * 32 + nx)] = 1;
          todo.push_back({nx, ny});
        }
      }
    }
  return groups;
}

TEST(Dice, SevenRoundedFacesCrossThenOneToSixPips) {
  const BITMAPINFOHEADER* dice = Bitmap("DICE");
  for (int face = 0; face <= 6; ++face) {
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 1}, {30, 30}})
      EXPECT_EQ(Pixel(dice, face * 32 + x, y), 0) << "rounded corner of face " << face;
    EXPECT_NE(Pixel(dice, face * 32 + 16, 2), 0) << "face " << face << " fills its square";
    // Face 0 bears the cross, whose arms must join into a single group; the others have as many
    // groups as their number.
    EXPECT_EQ(Marks(dice, face), face == 0 ? 1 : face) << "face " << face;
  }
  // The face with no value: one mark through the centre, reaching all four corners.
  for (auto [x, y] : {std::pair{16, 16}, {10, 10}, {21, 10}, {10, 21}, {21, 21}})
    EXPECT_LT(Luma(TableEntry(dice, Pixel(dice, x, y))), 128) << x << "," << y;
  // This point lies above the centre, between the upper arms, and must stay light.
  EXPECT_GT(Luma(TableEntry(dice, Pixel(dice, 16, 9))), 128) << "a cross, not a blot";
}

TEST(Logo, HasAPaletteOfItsOwn) {
  const BITMAPINFOHEADER* logo = Bitmap("ZEKLOGO");
  std::set<int> used = IndicesUsed(logo);
  EXPECT_GE(*used.begin(), 10);
  EXPECT_LE(*used.rbegin(), 245);
  EXPECT_GT(used.size(), 100u) << "a full-colour picture";
  int differ = 0;
  // Counts the entries that differ among the 236 from 10 to 245.
  for (int i = 10; i <= 245; ++i) differ += !Same(TableEntry(logo, i), TableEntry(Bitmap("WOPPLE"), i));
  EXPECT_GT(differ, 200);
}

TEST(Icons, AnimationFramesAndWindowIcon) {
  std::vector<std::vector<uint8_t>> frames;
  // Rounds 0 to 6 are the animation frames; the last one puts the window's icon through the same
  // checks.
  for (int i = 0; i <= 7; ++i) {
    std::string name = i < 7 ? "ANICON" + std::to_string(i) : "AAWOPPLE";
    const ResourceEntry* e = FindResource("icon", name.c_str());
    ASSERT_NE(e, nullptr) << name;
    ASSERT_EQ(e->size, 1064u + 32 * 32);
    auto* p = reinterpret_cast<const BITMAPINFOHEADER*>(e->data);
    EXPECT_EQ(p->biSize, 40u);
    EXPECT_EQ(p->biWidth, 32);
    EXPECT_EQ(p->biHeight, 32);
    EXPECT_EQ(p->biBitCount, 8);
    EXPECT_EQ(p->biCompression, 0u);
    EXPECT_EQ(Pixel(p, 0, 0), 0) << name << ": transparent corner";
    EXPECT_NE(Pixel(p, 16, 16), 0) << name << ": something in the middle";
    std::set<int> used = IndicesUsed(p);
    EXPECT_GT(used.size(), 8u) << name;
    // Keeps the pixels alone, without header and table, so the comparison below sees only a change
    // of indices.
    frames.emplace_back(e->data + 1064, e->data + e->size);
  }
  // The remainder wraps frame 6 round to frame 0, as in a loop. The window's icon, at index 7,
  // takes no part.
  for (int i = 0; i < 7; ++i) EXPECT_NE(frames[size_t(i)], frames[size_t((i + 1) % 7)]) << "frame " << i << " moves on";
}

}  // namespace
