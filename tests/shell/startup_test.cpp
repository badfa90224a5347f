#include <algorithm>
#include <cstring>

#include "appstate/globals.h"
#include "game/board.h"
#include "game/record.h"
#include "game/undo.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "shell/game.h"
#include "tests/paint/fixture.h"
#include "tests/shell/fixture.h"

namespace {

TEST_F(PlayerTest, FirstGameBeginsAfterTheTwoBoxes) {
  Start();
  EXPECT_EQ(BoxCaption(), "Wopple?") << "the About box, at every start";
  EXPECT_NE(Box(), Main());
  desk.press(VK_RETURN);
  EXPECT_EQ(BoxCaption(), "New Game");
  desk.press(VK_RETURN);
  EXPECT_EQ(Box(), Main());
  EXPECT_EQ(StonesOnSquare(windowMatch, 0, 0, 0), 12);
  EXPECT_EQ(StonesOnSquare(windowMatch, 0, 14, 1), 12);
  EXPECT_STREQ(save.names[0], "Player #1");
  EXPECT_EQ(save.ptype[1], PTYPE_COMPUTER);
  EXPECT_EQ(desk.caption(Main()), "Wopple?");
  // The panels: both scores (12 stones each) and only the name of the side to move.
  auto written = [&](const RECT& r) { return Differing(desk, Main(), r.left, r.top, r.right, r.bottom) > 0; };
  EXPECT_TRUE(written(score[0]));
  EXPECT_TRUE(written(score[1]));
  EXPECT_TRUE(written(names[0]));
  EXPECT_FALSE(written(names[1]));
  EXPECT_FALSE(written(games[0])) << "game counts only in a tournament";
  RECT client;
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right - client.left, 480);
  EXPECT_EQ(client.bottom - client.top, 256);
}

TEST_F(PlayerTest, APersonRollsMovesAndTheComputerAnswers) {
  StartGame();
  ASSERT_EQ(SoundOn, 1) << "a first start plays with sound";
  ASSERT_EQ(save.player, 0);
  desk.moveTo(Main(), X(5), Y(1));
  EXPECT_EQ(CurCursor, CUR_DIE);
  // Roll until the side may move (a double or an unusable roll passes the turn).
  for (int tries = 0; tries < 20 && (save.player != 0 || save.Dice[0] == 0); ++tries) {
    desk.click(Main(), X(5), Y(1));
    desk.advance(2000);                           // the information box of a lost roll closes by itself
    while (save.player != 0) desk.advance(2000);  // the computer plays its turn
    desk.moveTo(Main(), X(5), Y(1));
  }
  ASSERT_GT(save.Dice[0] + save.Dice[1], 0);
  EXPECT_TRUE(Played("DICEROLL.WAV"));

  const int16_t recorded = windowMatch.stackCount;
  desk.moveTo(Main(), X(0), Y(1));
  EXPECT_EQ(CurCursor, CUR_POINT);
  desk.click(Main(), X(0), Y(1));
  EXPECT_EQ(save.HoldY, 0);
  EXPECT_EQ(StonesOnSquare(windowMatch, 0, 0, 0), 11);
  ASSERT_GT(save.moveCount, 0);
  const MOVES to = save.Moves[0];
  desk.moveTo(Main(), X(to.row), Y(to.col));
  EXPECT_EQ(CurCursor, CUR_MOVE);
  desk.click(Main(), X(to.row), Y(to.col));
  EXPECT_EQ(save.HoldX, -1);
  EXPECT_EQ(StonesOnSquare(windowMatch, to.col, to.row, 0), 1);
  EXPECT_EQ(windowMatch.stackCount, std::min(recorded + 1, 6));
  desk.advance(1000);  // the pause after the put-down
  EXPECT_TRUE(Played("PICKUP1.WAV"));
  EXPECT_TRUE(Played("PUTDOWN1.WAV"));
}

}  // namespace

namespace {

// The About die turns through its seven frames; each is drawn on the box's clean face, so
// after a whole turn the die looks exactly as it did when the box opened.
TEST_F(PlayerTest, TheAboutDieLeavesNoTraceOfItsEarlierPoses) {
  Start();
  ASSERT_EQ(BoxCaption(), "Wopple?");
  HWND about = Box();
  RECT client;
  GetClientRect(about, &client);
  const int left = client.right / 2 - 16, top = 10;
  auto die = [&] {
    std::vector<COLORREF> px;
    for (int y = top; y < top + 32; ++y)
      for (int x = left; x < left + 32; ++x) px.push_back(desk.pixel(about, x, y));
    return px;
  };
  desk.advance(70);
  const std::vector<COLORREF> first = die();
  desk.advance(140);
  EXPECT_NE(die(), first) << "the die turns";
  desk.advance(6 * 140);
  EXPECT_EQ(die(), first) << "frame 0 again, on a clean face";
}

}  // namespace

namespace {

// A name keeps ten characters: the New Game box takes no more, so what it shows is what
// the game stores.
TEST_F(PlayerTest, TheNameBoxesTakeOnlyWhatANameKeeps) {
  Start();
  desk.press(VK_RETURN);  // About
  ASSERT_EQ(BoxCaption(), "New Game");
  HWND box = Box();
  for (int edit : {101, 103}) {
    // Into the name (past the side 0 list for the second), all of it selected.
    for (int tabs = edit == IDC_NAME1 ? 1 : 2; tabs > 0; --tabs) desk.press(VK_TAB);
    const size_t beeps = desk.beeps().size();
    desk.type("Tester");
    desk.press(VK_OEM_MINUS);
    desk.type("Long");
    char shown[32];
    GetDlgItemText(box, edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "Tester-Lon") << edit;
    EXPECT_EQ(desk.beeps().size(), beeps + 1) << "the eleventh character is refused";
  }
  desk.press(VK_RETURN);
  EXPECT_STREQ(save.names[0], "Tester-Lon");
  EXPECT_STREQ(save.names[1], "Tester-Lon");
}

}  // namespace
