// Loading, changing and freeing the board themes.
#include <cstring>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "ini/ini.h"
#include "resources/resources.h"
#include "tests/paint/fixture.h"

namespace {

TEST_F(PaintTest, StartUpLoadsTheThemeCursorsAndFont) {
  EXPECT_EQ(CurCursor, CUR_DIE);
  EXPECT_EQ(MouseGridX, -1);
  EXPECT_EQ(MouseGridY, -1);
  for (HCURSOR c : cursors) EXPECT_NE(c, nullptr);
  EXPECT_NE(scoreFont, nullptr);
  ASSERT_NE(boardDib, nullptr);
  EXPECT_EQ(boardDib->biWidth, 480);
  EXPECT_EQ(diceDib->biWidth, 224);
  EXPECT_EQ(moveDib->biWidth, 32);
  EXPECT_EQ(stoneDib[1]->biHeight, 32);
}

TEST_F(PaintTest, ChangingToTheOtherThemeSwapsBoardStonesAndPaletteButNotTheDice) {
  BoardID = 0;
  ASSERT_EQ(ChangeBoard(desk.instance(), hwnd, 0), 1);
  desk.runUntilIdle();
  // Copies of the pixels, not pointers to them: the next change replaces the pictures, and theme
  // 0's bytes must still be there to compare with.
  const std::vector<uint8_t> board0 = Bytes(boardDib), stone0 = Bytes(stoneDib[0]), dice0 = Bytes(diceDib);
  const MASTER_PALETTE palette0 = MasterPalette;

  ASSERT_EQ(ChangeBoard(desk.instance(), hwnd, 1), 1);
  EXPECT_EQ(BoardID, 1);
  EXPECT_FALSE(Bytes(boardDib) == board0);
  EXPECT_FALSE(Bytes(stoneDib[0]) == stone0);
  EXPECT_TRUE(Bytes(diceDib) == dice0);
  // Compares entries 10 to 245, the 236 between the ten reserved display colours at either end,
  // which do not come from the theme.
  EXPECT_NE(std::memcmp(palette0.Colors + 10, MasterPalette.Colors + 10, 236 * sizeof(RGBQUAD)), 0);
  EXPECT_TRUE(std::all_of(Bytes(scratchDib).begin() + kDibPixelsOffset, Bytes(scratchDib).end(), [](uint8_t v) {
    return v == 0;
  })) << "the composed picture waits for the repaint";

  // ChangeBoard asks for a repaint but does not draw. Handling the queue lets the paint message
  // compose the board and copy it to the window.
  desk.runUntilIdle();
  EXPECT_TRUE(Laid(stoneDib[0], 0, 0, 120)) << "the whole window was repainted";
  EXPECT_EQ(Differing(desk, hwnd, 0, 32, 479, 223), 0);
  GetBoard();
  EXPECT_EQ(BoardID, 1) << "the settings name the new theme";
}

// A picture cut short of the rows its header promises does not load: the theme is then
// as good as missing.
class Damaged {
 public:
  // Looks the real picture up before the overlay goes in. The copy keeps 1064 bytes, a 40-byte
  // header and 256 colours of 4 bytes, plus 100 bytes of pixels: less than one row of a 480-wide
  // board, or three rows and a bit of a 32-wide stone.
  explicit Damaged(const char* name) {
    const ResourceEntry* real = FindResource("BITMAP", name);
    if (real != nullptr) bytes_.assign(real->data, real->data + 1064 + 100);
    entry_ = ResourceEntry{"BITMAP", name, bytes_.data(), bytes_.size()};
    SetResourceOverlay(&entry_, 1);
  }
  ~Damaged() { SetResourceOverlay(nullptr, 0); }
  // A copy's entry_ would still point into the first object's bytes_, and its destructor would
  // take the overlay away while the first one still needs it.
  Damaged(const Damaged&) = delete;
  Damaged& operator=(const Damaged&) = delete;

 private:
  // Backs the data pointer in entry_, so it must stay unchanged for as long as the overlay is set.
  std::vector<unsigned char> bytes_;
  ResourceEntry entry_{};
};

TEST_F(PaintTest, AThemeWithoutPicturesFailsAndTheSettingsKeepTheOneThatLoads) {
  for (int16_t id : {2, 3, kBoardCount - 1}) {
    SCOPED_TRACE(id);
    // Each round starts from a theme that loads, which also makes 1 the stored setting that the
    // failed change must leave alone.
    ASSERT_EQ(ChangeBoard(desk.instance(), hwnd, 1), 1);
    {
      // The damage lasts for this block; after it the picture can be found whole again, but
      // nothing has reloaded the board.
      Damaged gone(BoardNames[id]);
      EXPECT_EQ(ThemePresent(desk.instance(), id), 0);
      EXPECT_EQ(ChangeBoard(desk.instance(), hwnd, id), 0);
    }
    EXPECT_EQ(boardDib, nullptr) << "the old theme is freed";
    EXPECT_EQ(stoneDib[0], nullptr);
    desk.runUntilIdle();  // the repaint asked for finds nothing to draw, and survives it
    // A value other than 1, so that the 1 expected below has to come from the settings.
    BoardID = 5;
    GetBoard();
    EXPECT_EQ(BoardID, 1) << "the next start loads the theme that was in use";
  }
}

// Every theme loads, with its own board, stones and palette, and the one dice picture
// showing the same colours on all of them.
TEST_F(PaintTest, EveryThemeLoadsAndShowsTheSameDice) {
  ASSERT_EQ(ChangeBoard(desk.instance(), hwnd, 1), 1);
  const std::vector<uint8_t> dice = Bytes(diceDib);
  const MASTER_PALETTE first = MasterPalette;
  std::vector<std::vector<uint8_t>> boards, stones;
  for (int16_t id = 0; id < kBoardCount; ++id) {
    SCOPED_TRACE(BoardNames[id]);
    EXPECT_EQ(ThemePresent(desk.instance(), id), 1);
    ASSERT_EQ(ChangeBoard(desk.instance(), hwnd, id), 1);
    EXPECT_EQ(BoardID, id);
    EXPECT_TRUE(Bytes(diceDib) == dice);
    // Entries 200 to 223 belong to the dice. They must match in each theme because the same dice
    // pixels are drawn through whichever palette is in use.
    EXPECT_EQ(std::memcmp(first.Colors + 200, MasterPalette.Colors + 200, 24 * sizeof(RGBQUAD)), 0)
        << "the dice's entries";
    // Each theme is compared with those before it, so by the end each pair has been compared once.
    for (const auto& b : boards) EXPECT_FALSE(b == Bytes(boardDib)) << "a board of its own";
    for (const auto& s : stones) EXPECT_FALSE(s == Bytes(stoneDib[0])) << "stones of its own";
    boards.push_back(Bytes(boardDib));
    stones.push_back(Bytes(stoneDib[0]));
    desk.runUntilIdle();
    EXPECT_TRUE(Laid(stoneDib[0], 0, 0, 120)) << "the repaint shows the theme's stones";
    EXPECT_EQ(Differing(desk, hwnd, 0, 32, 479, 223), 0) << "the window shows the composed board";
  }
  // Valid ids run from 0 to kBoardCount - 1; the ids just outside are reported as absent.
  EXPECT_EQ(ThemePresent(desk.instance(), kBoardCount), 0);
  EXPECT_EQ(ThemePresent(desk.instance(), -1), 0);
}

TEST_F(PaintTest, LoadingWhileALoadIsUnderWayChangesNothing) {
  const HDIBRESOURCE pretend = LOADDIBRESOURCE(desk.instance(), "zek");
  PDIB board = boardDib;
  // A boardBitmap that is not null marks a load in progress. LoadBoard must then return 0 and
  // leave boardDib as it was, so any valid handle will do here.
  boardBitmap = pretend;
  EXPECT_EQ(LoadBoard(desk.instance(), hwnd, 0), 0);
  // The global is cleared again, or later loads would be refused as well.
  boardBitmap = nullptr;
  EXPECT_EQ(boardDib, board);
}

TEST_F(PaintTest, EachThemeNamesItsStonesAfterItsBoard) {
  FreeStones();
  ASSERT_EQ(LoadStones(desk.instance(), 0), 1);
  const BITMAPINFOHEADER* zek0 = LOCKDIBRESOURCE(LOADDIBRESOURCE(desk.instance(), "zek0"));
  ASSERT_NE(zek0, nullptr);
  // Rows are stored bottom-up, so row 31 has the lowest address and 32 * 32 bytes from there cover
  // the whole stone. A width of 32 needs no padding between rows.
  EXPECT_EQ(std::memcmp(GETDIBPIXELADDRESS(stoneDib[0], 0, 31), GETDIBPIXELADDRESS(zek0, 0, 31), 32 * 32), 0);
  FreeStones();
  ASSERT_EQ(LoadStones(desk.instance(), 1), 1);
  const BITMAPINFOHEADER* wopple1 = LOCKDIBRESOURCE(LOADDIBRESOURCE(desk.instance(), "wopple1"));
  ASSERT_NE(wopple1, nullptr);
  EXPECT_EQ(std::memcmp(GETDIBPIXELADDRESS(stoneDib[1], 0, 31), GETDIBPIXELADDRESS(wopple1, 0, 31), 32 * 32), 0);
  FreeStones();
  {
    // One damaged stone is enough to make the theme count as missing, even with its board intact.
    Damaged gone("trains1");
    EXPECT_EQ(ThemePresent(desk.instance(), 4), 0);
    EXPECT_EQ(LoadStones(desk.instance(), 4), 0) << "a stone that does not load";
  }
  FreeStones();
  for (int16_t id = 0; id < kBoardCount; ++id)
    for (int side = 0; side < 2; ++side) {
      FreeStones();
      ASSERT_EQ(LoadStones(desk.instance(), id), 1);
      // The resource name is the board's name followed by the side: theme 4 and side 1 give
      // "trains1".
      const std::string name = std::string(BoardNames[id]) + char('0' + side);
      const BITMAPINFOHEADER* pic = LOCKDIBRESOURCE(LOADDIBRESOURCE(desk.instance(), name.c_str()));
      ASSERT_NE(pic, nullptr) << name;
      EXPECT_EQ(std::memcmp(GETDIBPIXELADDRESS(stoneDib[side], 0, 31), GETDIBPIXELADDRESS(pic, 0, 31), 32 * 32), 0)
          << name;
    }
}

}  // namespace
