// Dice and the text panels: which texts appear where, and when.
#include <cstring>

#include "appstate/mainwindow.h"
#include "tests/paint/fixture.h"

namespace {

// What a panel shows with `text` drawn as the panels draw it, composed on a second window
// from the same picture: white, 16-pixel sans-serif cell, at (left + 4, top + 2), clipped.
std::vector<COLORREF> Expected(HeadlessDesktop& desk, HWND other, const RECT& r, const char* text) {
  HDC hdc = GetDC(other);
  ShowScratch(hdc, 0, 0, 480, 256);
  HFONT font = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
  HGDIOBJ old = SelectObject(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(255, 255, 255));
  const RECT clip{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  ExtTextOut(hdc, r.left + 4, r.top + 2, ETO_CLIPPED, &clip, text, static_cast<UINT>(std::strlen(text)), nullptr);
  SelectObject(hdc, old);
  DeleteObject(font);
  ReleaseDC(other, hdc);
  std::vector<COLORREF> out;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) out.push_back(desk.pixel(other, x, y));
  return out;
}

std::vector<COLORREF> Shown(HeadlessDesktop& desk, HWND w, const RECT& r) {
  std::vector<COLORREF> out;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) out.push_back(desk.pixel(w, x, y));
  return out;
}

class PanelTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    other = CreateMainWindow(desk.instance(), nullptr, "reference");
  }
  // The panel shows exactly `text`, or the bare picture for an empty one.
  void ExpectPanel(const RECT& r, const char* text) {
    if (*text == '\0') {
      EXPECT_EQ(Differing(desk, hwnd, r.left, r.top, r.right, r.bottom), 0) << "the panel shows the board";
      return;
    }
    EXPECT_GT(Differing(desk, hwnd, r.left, r.top, r.right, r.bottom), 0) << "some text is drawn";
    EXPECT_TRUE(Shown(desk, hwnd, r) == Expected(desk, other, r, text)) << "the panel reads \"" << text << "\"";
  }
  HWND other = nullptr;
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
  ExpectPanel(score[0], "12");
  for (int pass = 0; pass < 20; ++pass) {
    UnPaintMove(hwnd, 6, 220);
    PaintMove(hwnd, 0, 6, 220);
  }
  ExpectPanel(score[0], "12");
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
