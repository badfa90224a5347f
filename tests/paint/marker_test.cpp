// The keyboard's marker: drawn over the shown board, never into the composed picture,
// and the board restored exactly where it leaves.
#include <vector>

#include "tests/paint/fixture.h"

namespace {

GAME_DATA& save = PaintedRecord();

constexpr COLORREF kYellow = RGB(255, 255, 0);

class MarkerTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // The marker's state lives outside the fixture, so one left by an earlier test must be dropped
    // here.
    ForgetMarker();
  }
  void TearDown() override {
    // The marker is lifted first, while the window and the loaded theme still exist.
    UnPaintMarker(hwnd);
    PaintTest::TearDown();
  }
  std::vector<COLORREF> Window() {
    std::vector<COLORREF> all;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 480; ++x) all.push_back(desk.pixel(hwnd, x, y));
    return all;
  }
  // The frame of the square (col, row): black outside, two yellow rings inside.
  bool Framed(int col, int row) {
    const int x = 32 * row, y = 32 + 64 * col;
    // For square (1, 5) the corner is (160, 96): the left edge is probed at x 160-162 and the
    // right at x 191, all on y 126, then the top at y 97 and the bottom at y 158.
    return desk.pixel(hwnd, x, y + 30) == RGB(0, 0, 0) && desk.pixel(hwnd, x + 1, y + 30) == kYellow &&
           desk.pixel(hwnd, x + 2, y + 30) == kYellow && desk.pixel(hwnd, x + 31, y + 30) == RGB(0, 0, 0) &&
           desk.pixel(hwnd, x + 16, y + 1) == kYellow && desk.pixel(hwnd, x + 16, y + 62) == kYellow;
  }
};

TEST_F(MarkerTest, MovingTheMarkerRestoresTheBoardByteForByte) {
  save.squares[1][5].stones[0] = 2;
  Repaint();
  const std::vector<COLORREF> before = Window();
  const std::vector<uint8_t> composed = Bytes(scratchDib);
  for (auto [col, row] : {std::pair{1, 5}, {0, 0}, {2, 14}, {1, 6}}) {
    SCOPED_TRACE(testing::Message() << "lane " << col << " row " << row);
    // No UnPaintMarker comes between the squares, so PaintMarker itself must restore the one it
    // leaves; remains there would fail the comparison outside the new square.
    PaintMarker(hwnd, static_cast<int16_t>(col), static_cast<int16_t>(row));
    EXPECT_TRUE(Framed(col, row));
    EXPECT_EQ(Bytes(scratchDib), composed) << "the composed picture never holds the marker";
    // Everything outside the marked square is as it was.
    const std::vector<COLORREF> now = Window();
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 480; ++x) {
        const bool inside = x >= 32 * row && x < 32 * row + 32 && y >= 32 + 64 * col && y < 96 + 64 * col;
        if (!inside) {
          ASSERT_EQ(now[static_cast<size_t>(y) * 480 + x], before[static_cast<size_t>(y) * 480 + x]);
        }
      }
  }
  UnPaintMarker(hwnd);
  EXPECT_EQ(Window(), before);
}

TEST_F(MarkerTest, ACarriedStoneAndARepaintKeepTheMarkerOnTop) {
  const std::vector<COLORREF> before = Window();
  PaintMarker(hwnd, 1, 7);
  // The stone covers x 224-255 and y 112-143, inside square (1, 7). It crosses the frame's sides
  // at y 126, where Framed looks, so a stone drawn over the marker would be noticed.
  PaintMove(hwnd, 0, 7 * 32, 96 + 16);
  EXPECT_TRUE(Laid(stoneDib[0], 0, 7 * 32, 96 + 16));
  EXPECT_TRUE(Framed(1, 7)) << "the frame over the stone";
  UnPaintMove(hwnd, 7 * 32, 96 + 16);
  EXPECT_TRUE(Framed(1, 7));
  Repaint();
  EXPECT_TRUE(Framed(1, 7)) << "a repaint draws it again";
  UnPaintMarker(hwnd);
  EXPECT_EQ(Window(), before);
}

}  // namespace
