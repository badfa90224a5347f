// Dice and the text panels: which texts appear where, and when.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/paint/fixture.h"

namespace {

GAME_DATA& save = PaintedRecord();

std::vector<COLORREF> Shown(HeadlessDesktop& desk, HWND w, const RECT& r) {
  std::vector<COLORREF> out;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) out.push_back(desk.pixel(w, x, y));
  return out;
}

// The stored picture of a panel showing a text (tests/paint/panels/, binary PPM). With
// WOPPLE_WRITE_PANELS=1 in the environment the shown pixels are stored instead, for a
// change that means to draw the panels differently (look at the pictures before keeping them).
// `over` names what lies under the text when it is not the bare board.
std::string ReferenceFile(const RECT& r, const char* text, const char* over) {
  return std::string(WOPPLE_PANEL_PICTURES) + "/" + std::to_string(r.left) + "-" + std::to_string(r.top) + "-" + text +
         (*over != '\0' ? std::string("-") + over : std::string()) + ".ppm";
}

std::vector<COLORREF> Stored(const RECT& r, const char* text, const char* over) {
  std::ifstream in(ReferenceFile(r, text, over), std::ios::binary);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  in.get();
  std::vector<COLORREF> out;
  if (!in || magic != "P6" || width != r.right - r.left + 1 || height != r.bottom - r.top + 1 || depth != 255)
    return out;
  for (int i = 0; i < width * height; ++i) {
    unsigned char rgb[3];
    if (!in.read(reinterpret_cast<char*>(rgb), 3)) return {};
    out.push_back(RGB(rgb[0], rgb[1], rgb[2]));
  }
  return out;
}

void Store(const RECT& r, const char* text, const char* over, const std::vector<COLORREF>& pixels) {
  std::ofstream out(ReferenceFile(r, text, over), std::ios::binary);
  out << "P6\n" << r.right - r.left + 1 << " " << r.bottom - r.top + 1 << "\n255\n";
  for (COLORREF c : pixels)
    out << static_cast<char>(GetRValue(c)) << static_cast<char>(GetGValue(c)) << static_cast<char>(GetBValue(c));
}

class PanelTest : public PaintTest {
 protected:
  // The panel shows exactly `text` (its stored picture), or the bare picture for an empty one.
  void ExpectPanel(const RECT& r, const char* text, const char* over = "") {
    if (*text == '\0') {
      EXPECT_EQ(Differing(desk, hwnd, r.left, r.top, r.right, r.bottom), 0) << "the panel shows the board";
      return;
    }
    EXPECT_GT(Differing(desk, hwnd, r.left, r.top, r.right, r.bottom), 0) << "some text is drawn";
    const std::vector<COLORREF> shown = Shown(desk, hwnd, r);
    if (const char* write = std::getenv("WOPPLE_WRITE_PANELS"); write != nullptr && *write == '1')
      Store(r, text, over, shown);
    const std::vector<COLORREF> stored = Stored(r, text, over);
    ASSERT_FALSE(stored.empty()) << "no stored picture " << ReferenceFile(r, text, over);
    EXPECT_TRUE(shown == stored) << "the panel reads \"" << text << "\" as " << ReferenceFile(r, text, over)
                                 << " shows";
  }
};

TEST_F(PanelTest, AtTheStartBothSidesHaveTwelveToGoAndOnlyTheSideToMoveIsNamed) {
  ExpectPanel(score[0], "12");
  ExpectPanel(score[1], "12");
  ExpectPanel(names[0], "Ann");
  ExpectPanel(names[1], "");
  ExpectPanel(games[0], "");
  ExpectPanel(games[1], "");
}

TEST_F(PanelTest, GameCountsAppearOnlyInATournamentAndCountFromZero) {
  save.tournament = 1;
  save.games[1] = 3;
  save.score[0] = 12;
  save.player = 1;
  Repaint();
  ExpectPanel(games[0], "0");
  ExpectPanel(games[1], "3");
  ExpectPanel(score[0], "0");
  ExpectPanel(names[0], "");
  ExpectPanel(names[1], "Bob");
}

TEST_F(PanelTest, ClearingAPanelRemovesItsOldText) {
  save.score[1] = 4;
  PaintScore(hwnd, 1);
  ExpectPanel(score[1], "8");
  save.player = 1;
  PaintNames(hwnd);
  ExpectPanel(names[0], "");
  ExpectPanel(names[1], "Bob");
  save.names[1][0] = '\0';
  PaintNames(hwnd);
  ExpectPanel(names[1], "");  // an empty name shows nothing
}

// A carried stone passing a bottom corner redraws the panel texts over what the window
// shows: the stone stays behind the number, and however often it passes, the panels'
// pixels stay those of one clean drawing (a smoothed text drawn over itself grows bold).
TEST_F(PanelTest, ACarriedStoneAtACornerLeavesThePanelsAsTheyWere) {
  save.tournament = 1;
  save.games[1] = 2;
  Repaint();
  PaintMove(hwnd, 0, 6, 220);  // over the stones-left panel of side 0
  EXPECT_FALSE(BareBoard(5, 234, 31, 22)) << "the stone lies under the panel";
  ExpectPanel(score[0], "12", "stone");
  for (int pass = 0; pass < 20; ++pass) {
    UnPaintMove(hwnd, 6, 220);
    PaintMove(hwnd, 0, 6, 220);
  }
  ExpectPanel(score[0], "12", "stone");
  UnPaintMove(hwnd, 6, 220);
  for (int pass = 0; pass < 20; ++pass) PaintScore(hwnd, 0);
  ExpectPanel(score[0], "12");
  ExpectPanel(score[1], "12");
  ExpectPanel(games[0], "0");
  ExpectPanel(games[1], "2");
}

TEST_F(PanelTest, ALongNameIsClippedToItsPanel) {
  std::strcpy(save.names[0], "WWWWWWWWWWW");
  PaintNames(hwnd);
  ExpectPanel(names[0], "WWWWWWWWWWW");
  EXPECT_EQ(Differing(desk, hwnd, 153, 0, 327, 31), 0) << "nothing right of x 152";
  EXPECT_EQ(Differing(desk, hwnd, 64, 0, 152, 0), 0) << "nothing on row 0";
}

TEST_F(PaintTest, DiceShowTheirFacesAndAUsedDieTheCross) {
  save.Dice[0] = 0;
  save.Dice[1] = 5;
  PaintDice(hwnd, 0);
  EXPECT_TRUE(Laid(diceDib, 0, 96, 224)) << "the crossed face at x 96";
  EXPECT_TRUE(Laid(diceDib, 5 * 32, 128, 224)) << "five pips at x 128";
  EXPECT_FALSE(Laid(diceDib, 4 * 32, 128, 224));
  EXPECT_EQ(Differing(desk, hwnd, 96, 224, 159, 255), 0);
}

TEST_F(PaintTest, ShakingTheDiceTakesTenFramesOfTwentyMillisecondsAndEndsOnTheRoll) {
  save.Dice[0] = 6;
  save.Dice[1] = 2;
  const uint32_t start = desk.now();
  PaintDice(hwnd, 1);
  EXPECT_GE(desk.now() - start, 200u);
  EXPECT_LT(desk.now() - start, 260u);
  EXPECT_TRUE(Laid(diceDib, 6 * 32, 96, 224));
  EXPECT_TRUE(Laid(diceDib, 2 * 32, 128, 224));
  EXPECT_EQ(Differing(desk, hwnd, 96, 224, 159, 255), 0);
}

}  // namespace
