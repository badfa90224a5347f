// The composed picture and the window: stones on their squares, one square repainted,
// a carried stone laid and lifted.
#include <cstring>

#include "tests/paint/fixture.h"

namespace {

// The fixture resets and shows this same static record, so a test sets a position by writing here
// and then repainting. It is local to a function and therefore exists when this reference is
// bound, whatever the order of static initialisation.
GAME_DATA& save = PaintedRecord();

// Every pixel of the window equals the composed picture's, away from the text panels.
int DifferingOffPanels(HeadlessDesktop& desk, HWND hwnd) {
  // Bounds are inclusive. Left out are the strip above y 32 and, from y 234 down, columns 0-35 and
  // 448-479, where texts are drawn on the window but not into the composed picture.
  return Differing(desk, hwnd, 0, 32, 479, 233) + Differing(desk, hwnd, 36, 234, 447, 255);
}

TEST_F(PaintTest, HomeSquaresStackTheirStonesEightPixelsApart) {
  // Only the top 8 rows of a stone are compared, because the next one covers the rest. The twelfth
  // starts at 32 + 8 * 11 = 120 and ends at y 151.
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(Laid(stoneDib[0], 0, 0, 32 + 8 * k, 32, 8)) << "stone " << k;
  EXPECT_TRUE(Laid(stoneDib[0], 0, 0, 120)) << "the twelfth stone is whole, top at y 120";
  EXPECT_TRUE(BareBoard(0, 152, 32, 8)) << "nothing below y 151";
  EXPECT_TRUE(Laid(stoneDib[1], 0, 448, 120));
  EXPECT_EQ(DifferingOffPanels(desk, hwnd), 0) << "the window shows the composed picture";
}

TEST_F(PaintTest, TrackSquaresShowAtMostTwoImagesOfOneSide) {
  struct Case {
    uint8_t side0, side1;
    int shownSide;  // -1: none
    bool second;
  };
  const Case cases[] = {
      {0, 1, 1, false},  // one stone: only the first image
      {0, 2, 1, true},   // two: a second image 32 pixels lower
      {0, 5, 1, true},   // never more than two
      {1, 2, 0, false},  // both sides: side 0's only
      {0, 0, -1, false},
  };
  for (const Case& c : cases) {
    FreshGame();
    save.squares[1][5].stones[0] = c.side0;
    save.squares[1][5].stones[1] = c.side1;
    Repaint();
    SCOPED_TRACE(testing::Message() << int(c.side0) << "/" << int(c.side1));
    // Square [1][5] starts at x = 32 * 5 and y = 32 + 64 * 1, and is 64 pixels high, room for two
    // whole stones.
    const int x = 160, y = 96;
    if (c.shownSide < 0) {
      EXPECT_TRUE(BareBoard(x, y, 32, 64));
      continue;
    }
    EXPECT_TRUE(Laid(stoneDib[c.shownSide], 0, x, y));
    EXPECT_FALSE(Laid(stoneDib[1 - c.shownSide], 0, x, y));
    if (c.second) EXPECT_TRUE(Laid(stoneDib[c.shownSide], 0, x, y + 32));
    else EXPECT_TRUE(BareBoard(x, y + 32, 32, 32));
    EXPECT_EQ(DifferingOffPanels(desk, hwnd), 0);
  }
}

TEST_F(PaintTest, PaintSquareOfAHomeRowRebuildsAndShowsItsWholeColumn) {
  // Spoil the composed picture everywhere without showing it: only the square's block
  // may be rebuilt and reach the window.
  const COLORREF before = desk.pixel(hwnd, 100, 100);
  // Starting at the pixel offset keeps the header and colours intact, so the picture can still be
  // read and drawn.
  std::memset(reinterpret_cast<uint8_t*>(scratchDib) + kDibPixelsOffset, 0, scratchDib->biSizeImage);
  save.squares[0][0].stones[0] = 5;
  // The stones are counted in lane 0 but lane 2 is painted: in a home row any lane must rebuild
  // the whole stack. Five stones end at y 95, so the column is bare from y 96.
  PaintSquare(hwnd, 2, 0);

  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Laid(stoneDib[0], 0, 0, 32 + 8 * k, 32, 8));
  EXPECT_TRUE(BareBoard(0, 96, 32, 64)) << "below the fifth stone";
  EXPECT_EQ(Differing(desk, hwnd, 0, 32, 31, 159), 0) << "the block x 0-31, y 32-159 is shown";
  EXPECT_EQ(Pixel(scratchDib, 32, 100), 0) << "nothing beside the block is rebuilt";
  EXPECT_EQ(Pixel(scratchDib, 10, 160), 0);
  EXPECT_EQ(Pixel(scratchDib, 10, 31), 0);
  EXPECT_EQ(desk.pixel(hwnd, 100, 100), before) << "nothing beside the block is shown";
  // The composed pixel is still zeroed while the window keeps its old colour, so a difference
  // proves it was not copied.
  EXPECT_NE(desk.pixel(hwnd, 32, 100), Composed(32, 100));
  EXPECT_NE(desk.pixel(hwnd, 10, 160), Composed(10, 160));
}

TEST_F(PaintTest, PaintMoveThenUnPaintMoveRestoresEveryByte) {
  save.squares[0][3].stones[0] = 2;
  Repaint();
  // The points are an arbitrary place, one over the two stones of square [0][3], one whose last
  // row is the picture's last (224 + 31 = 255), and one at x 476 where only 480 - 476 = 4 columns
  // fit.
  for (const POINT at : {POINT{200, 100}, POINT{96, 40}, POINT{64, 224}, POINT{476, 0}}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    const std::vector<uint8_t> before = Bytes(scratchDib);
    PaintMove(hwnd, 1, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
    EXPECT_TRUE(Laid(stoneDib[1], 0, at.x, at.y, std::min(32, 480 - static_cast<int>(at.x))));
    EXPECT_EQ(Differing(desk, hwnd, at.x, at.y, std::min(479, static_cast<int>(at.x) + 31), at.y + 31), 0);
    UnPaintMove(hwnd, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
    EXPECT_TRUE(Bytes(scratchDib) == before);
    EXPECT_EQ(Differing(desk, hwnd, at.x, at.y, std::min(479, static_cast<int>(at.x) + 31), at.y + 31), 0);
  }
}

TEST_F(PaintTest, ACarriedStoneAtTheRightEdgeTouchesOnlyColumns470To479) {
  // The filler marks the save buffer, so columns that PaintMove leaves alone can be told from
  // saved ones.
  std::memset(reinterpret_cast<uint8_t*>(moveDib) + kDibPixelsOffset, 0xEE, moveDib->biSizeImage);
  const std::vector<uint8_t> before = Bytes(scratchDib);
  std::vector<COLORREF> shown;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 470; ++x) shown.push_back(desk.pixel(hwnd, x, y));

  PaintMove(hwnd, 0, 470, 100);

  const std::vector<uint8_t> after = Bytes(scratchDib);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x) {
      // Rows are stored bottom up, so screen row y is stored row 255 - y. A width of 480 is a
      // multiple of four and needs no row padding.
      const size_t i = kDibPixelsOffset + static_cast<size_t>(255 - y) * 480 + x;
      if (x < 470 || y < 100 || y > 131) {
        ASSERT_EQ(after[i], before[i]) << x << "," << y;
      }
    }
  EXPECT_TRUE(Laid(stoneDib[0], 0, 470, 100, 10));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint8_t saved = Pixel(moveDib, x, y);
      if (x < 10) ASSERT_EQ(saved, before[kDibPixelsOffset + static_cast<size_t>(255 - 100 - y) * 480 + 470 + x]);
      else ASSERT_EQ(saved, 0xEE) << "column " << x << " lies off the picture and is not saved";
    }
  size_t i = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 470; ++x) ASSERT_EQ(desk.pixel(hwnd, x, y), shown[i++]) << x << "," << y;
  EXPECT_EQ(Differing(desk, hwnd, 470, 100, 479, 131), 0);
}

TEST_F(PaintTest, ABlockInABottomCornerDrawsTheCountsAgain) {
  struct Case {
    int16_t x, y;
    bool redraws;
  };
  // On the left, x 31 redraws even at y 193, where the block ends at y 224, while x 32 does not,
  // even at y 224. On the right, y 200 redraws and y 150 does not.
  const Case cases[] = {{450, 200, true},  {10, 210, true}, {100, 100, false},
                        {450, 150, false}, {31, 193, true}, {32, 224, false}};
  save.tournament = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    for (int lift = 0; lift < 2; ++lift) {
      // The bare composed picture, shown without any text.
      Repaint();
      HDC hdc = GetDC(hwnd);
      // This covers the texts that the repaint drew, so a difference counted below comes from the
      // one PaintMove or UnPaintMove that follows.
      PaintBoard(hdc, 1);
      ReleaseDC(hwnd, hdc);
      if (lift == 0) PaintMove(hwnd, 0, c.x, c.y);
      else UnPaintMove(hwnd, c.x, c.y);
      const int texts = Differing(desk, hwnd, score[0].left, score[0].top, score[0].right, score[0].bottom) +
                        Differing(desk, hwnd, score[1].left, score[1].top, score[1].right, score[1].bottom) +
                        Differing(desk, hwnd, games[1].left, games[1].top, games[1].right, games[1].bottom);
      EXPECT_EQ(texts > 0, c.redraws) << (lift == 0 ? "PaintMove" : "UnPaintMove");
    }
  }
}

TEST_F(PaintTest, TheCountDrawnOverACarriedStoneLeavesTheStoneVisible) {
  PaintMove(hwnd, 0, 8, 224);
  EXPECT_TRUE(Laid(stoneDib[0], 0, 8, 224));
  EXPECT_GT(Differing(desk, hwnd, 5, 234, 35, 255), 0) << "the white number";
  int stonePixels = 0;
  // This is the overlap of the stone at (8, 224) with the panel, 28 * 22 = 616 pixels. A pixel
  // counts if the stone is opaque there and the window shows the composed colour, so the number
  // did not cover it.
  for (int y = 234; y < 256; ++y)
    for (int x = 8; x < 36; ++x)
      if (Pixel(stoneDib[0], x - 8, y - 224) != 0 && desk.pixel(hwnd, x, y) == Composed(x, y)) ++stonePixels;
  EXPECT_GT(stonePixels, 200) << "the stone shows around the text";
}

TEST_F(PaintTest, PaintBoardWithoutStonesShowsTheBareBoard) {
  save.Dice[0] = 3;
  save.Dice[1] = 4;
  // The repaint first puts stones and dice on the composed picture, so finding it bare afterwards
  // proves that PaintBoard with 0 rebuilds it and does not merely copy it to the window.
  Repaint();
  HDC hdc = GetDC(hwnd);
  PaintBoard(hdc, 0);
  ReleaseDC(hwnd, hdc);
  EXPECT_TRUE(BareBoard(0, 0, 480, 256)) << "no stones and no dice";
  EXPECT_EQ(Differing(desk, hwnd, 0, 0, 479, 255), 0) << "and no panel texts";
}

}  // namespace
