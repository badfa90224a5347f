// Playing with the keyboard alone, and the window's size keys.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appstate/globals.h"
#include "game/board.h"
#include "game/moves.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "shell/game.h"
#include "shell/keys.h"
#include "tests/shell/fixture.h"

namespace {

class KeysTest : public PlayerTest {
 protected:
  // The person's side to move with the main window in front; false when the game is over.
  bool WaitForThePerson() {
    for (int i = 0; i < 2000; ++i) {
      if (save.player == 0 && Box() == Main() && save.ptype[0] == PTYPE_HUMAN) return true;
      const std::string caption = BoxCaption();
      best = std::max({best, static_cast<int>(save.score[0]), static_cast<int>(save.score[1])});
      if (caption == "Game Over") gameOver = true;
      if (caption == "New Game") return false;
      // The result and the high-score boxes answer to Enter.
      if (Box() != Main() && caption != "Information") desk.press(VK_RETURN);
      else desk.advance(500);
    }
    return false;
  }
  int best = 0;  // the highest score seen
  bool gameOver = false;
  void Ctrl(UINT vk) {
    desk.keyDown(VK_CONTROL);
    desk.press(vk);
    desk.keyUp(VK_CONTROL);
  }
  // The marker's yellow, at the left edge of a square, 2 pixels in.
  bool MarkedOnScreen(int col, int row) {
    return desk.shownPixel(Main(), 32 * row + 2, 32 + 64 * col + 30) == RGB(255, 255, 0);
  }
  std::string Settings() {
    std::ifstream in(folder / "WOPPLE.INI");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// A whole game against the computer with Space, Tab and Escape alone: roll, jump to a
// stone, lift it, jump to its first destination, put it down.
TEST_F(KeysTest, AWholeGameIsPlayedWithTheKeysAlone) {
  StartGame();
  int moves = 0;
  bool markerSeenOnTurn = false, markerSeenOffTurn = false;
  while (WaitForThePerson() && moves < 2000) {
    if (save.Dice[0] == 0 && save.Dice[1] == 0) {
      desk.press(VK_SPACE);  // roll
      desk.advance(2000);
      continue;
    }
    markerSeenOnTurn = markerSeenOnTurn || MarkedOnScreen(MarkerCol(), MarkerRow());
    // Stones one after the other until one can go somewhere.
    bool moved = false;
    for (int tries = 0; tries < 30 && !moved && save.player == 0; ++tries) {
      desk.press(VK_TAB);
      desk.press(VK_SPACE);  // lift
      ASSERT_GE(save.HoldY, 0) << "Tab found a stone of the side";
      if (save.moveCount == 0) {
        desk.press(VK_ESCAPE);  // put back
        continue;
      }
      desk.press(VK_TAB);  // its first destination
      ASSERT_EQ(MoveValid(windowMatch, static_cast<int16_t>(MarkerCol()), static_cast<int16_t>(MarkerRow())), CUR_MOVE);
      const int scored = save.score[0];
      desk.press(VK_RETURN);  // put down
      EXPECT_EQ(save.HoldY, -1);
      EXPECT_TRUE(save.score[0] >= scored);
      moved = true;
      ++moves;
      desk.advance(1500);
    }
    if (save.player == 1) {
      // The computer's turn: no marker.
      markerSeenOffTurn = markerSeenOffTurn || MarkerShown();
    }
  }
  EXPECT_TRUE(gameOver) << "the game ended";
  EXPECT_EQ(best, 12);
  EXPECT_EQ(BoxCaption(), "New Game");
  EXPECT_GT(moves, 12);
  EXPECT_TRUE(markerSeenOnTurn) << "the marker shows on the person's turn";
  EXPECT_FALSE(markerSeenOffTurn);
  EXPECT_EQ(desk.backend().pointerX, 0) << "the mouse was never touched";
  EXPECT_EQ(desk.backend().pointerY, 0);
}

TEST_F(KeysTest, ArrowsMoveTheMarkerAndTheCarriedStoneFollows) {
  StartGame();
  EXPECT_FALSE(MarkerShown()) << "nothing new for a player of the mouse";
  desk.moveTo(Main(), X(9), Y(2));  // the pointer rests on the board: the keys start at home all the same
  desk.press(VK_RIGHT);
  EXPECT_TRUE(MarkerShown());
  EXPECT_EQ(MarkerRow(), 1) << "from the home of the side";
  EXPECT_TRUE(MarkedOnScreen(0, 1));
  for (int i = 0; i < 20; ++i) desk.press(VK_LEFT);
  EXPECT_EQ(MarkerRow(), 0) << "it stops at the edge";
  EXPECT_FALSE(MarkedOnScreen(0, 1)) << "and the square it left is itself again";
  desk.press(VK_SPACE);  // roll
  desk.advance(2000);
  if (save.player != 0 || save.Dice[0] + save.Dice[1] == 0) GTEST_SKIP() << "the first roll was lost";
  desk.press(VK_DOWN);
  desk.press(VK_SPACE);  // lift from home, in any lane
  ASSERT_EQ(save.HoldY, 0);
  EXPECT_EQ(save.HoldX, 0);
  desk.press(VK_RIGHT);
  desk.press(VK_RIGHT);
  EXPECT_EQ(outBounds, 0);
  EXPECT_EQ(MousePosX, 64) << "the carried stone lies in the marked square";
  EXPECT_EQ(MousePosY, 32 + 64 + 16);
  // A repaint sends a mouse move at the pointer; the stone stays with the marker.
  InvalidateRect(Main(), nullptr, FALSE);
  desk.runUntilIdle();
  EXPECT_EQ(MousePosX, 64);
  EXPECT_EQ(outBounds, 0);
  // The mouse itself takes the marker to its square.
  desk.moveTo(Main(), X(5), Y(2));
  EXPECT_EQ(MarkerRow(), 5);
  EXPECT_EQ(MarkerCol(), 2);
  EXPECT_EQ(MousePosX, X(5)) << "and the stone follows the mouse";
  desk.press(VK_ESCAPE);
  EXPECT_EQ(save.HoldY, -1);
  EXPECT_EQ(StonesOnSquare(windowMatch, 0, 0, 0), 12);
}

// After the keys, a click with the mouse resting where it was acts on the pointer's square.
TEST_F(KeysTest, AClickWithoutAMoveActsWhereThePointerIs) {
  StartGame();
  desk.moveTo(Main(), 240, 10);  // the top band: a click there only beeps
  desk.press(VK_RIGHT);          // the keys lead, the marker on the board
  const size_t beeps = desk.beeps().size();
  BackendEvent e{};
  e.type = BackendEvent::Type::MouseButton;
  e.window = Main();
  e.button = 1;
  e.x = 240 * GetWindowScale(Main());
  e.y = (10 + 20) * GetWindowScale(Main());
  e.down = true;
  desk.backend().Push(e);
  e.down = false;
  desk.backend().Push(e);
  desk.runUntilIdle();
  EXPECT_EQ(save.Dice[0] + save.Dice[1], 0) << "no roll on the marked square";
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
}

TEST_F(KeysTest, AHeldSpaceActsOnce) {
  StartGame();
  desk.press(VK_SPACE);  // roll
  desk.advance(2000);
  if (save.player != 0 || save.Dice[0] + save.Dice[1] == 0) GTEST_SKIP() << "the first roll was lost";
  const size_t beeps = desk.beeps().size();
  desk.keyDown(VK_SPACE);  // lifts the stone under the marker, at home
  desk.keyDown(VK_SPACE);  // the key's repeat
  desk.keyDown(VK_SPACE);
  desk.keyUp(VK_SPACE);
  EXPECT_EQ(save.HoldY, 0);
  EXPECT_EQ(desk.beeps().size(), beeps) << "the repeats did nothing, not even beep";
}

TEST_F(KeysTest, TheMarkerHidesWithoutTheFocus) {
  StartGame();
  desk.press(VK_RIGHT);
  ASSERT_TRUE(MarkedOnScreen(0, 1));
  desk.setAppFocus(false);
  EXPECT_FALSE(MarkerShown());
  EXPECT_FALSE(MarkedOnScreen(0, 1));
  desk.setAppFocus(true);
  EXPECT_TRUE(MarkedOnScreen(0, 1));
}

TEST_F(KeysTest, SizeKeysStepTheWindowAndTheChoiceIsSaved) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();  // on 1280 x 1024 at factor 1; twice fits, three times does not
  ASSERT_EQ(GetWindowScale(Main()), 1);
  const size_t beeps = desk.beeps().size();
  Ctrl(VK_OEM_PLUS);
  EXPECT_EQ(GetWindowScale(Main()), 2);
  Ctrl(VK_ADD);
  EXPECT_EQ(GetWindowScale(Main()), 2) << "no larger than the screen";
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
  Ctrl(VK_OEM_MINUS);
  EXPECT_EQ(GetWindowScale(Main()), 1);
  Ctrl(VK_OEM_MINUS);
  EXPECT_EQ(GetWindowScale(Main()), 1);
  Ctrl(VK_OEM_PLUS);
  Command(IDM_EXIT);  // Exit
  EXPECT_NE(Settings().find("Scale=2"), std::string::npos) << Settings();
}

TEST_F(KeysTest, MaximiseAndRestoreLeaveTheSavedFactorAlone) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();
  ASSERT_EQ(GetWindowScale(Main()), 1);
  ASSERT_TRUE(desk.maximize(Main()));
  EXPECT_EQ(GetWindowScale(Main()), 2) << "1280 x 1024 holds the board twice across";
  const size_t beeps = desk.beeps().size();
  Ctrl(VK_OEM_PLUS);
  EXPECT_EQ(desk.beeps().size(), beeps + 1) << "the size keys do nothing while maximised";
  ASSERT_TRUE(desk.restore(Main()));
  EXPECT_EQ(GetWindowScale(Main()), 1);
  Command(IDM_EXIT);
  EXPECT_NE(Settings().find("Scale=1"), std::string::npos) << Settings();
}

TEST_F(KeysTest, AFrameDraggedToAnotherFactorIsKeptForTheNextStart) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();
  ASSERT_TRUE(desk.dragFrame(Main(), 900, 500));
  EXPECT_EQ(GetWindowScale(Main()), 2);
  Command(IDM_EXIT);
  EXPECT_NE(Settings().find("Scale=2"), std::string::npos) << Settings();
}

// A page's tab is closed with no close message; the page ends the session when it is
// hidden, and what the close writes is written then, the game going on.
TEST_F(KeysTest, AnEndingSessionWritesTheChoiceAndTheGameGoesOn) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();
  Ctrl(VK_OEM_PLUS);
  ASSERT_EQ(Settings().find("Scale=2"), std::string::npos) << "written at the close only";
  BackendEvent end{};
  end.type = BackendEvent::Type::EndSession;
  desk.backend().Push(end);
  desk.runUntilIdle();
  EXPECT_NE(Settings().find("Scale=2"), std::string::npos) << Settings();
  EXPECT_NE(Settings().find("SCORE1="), std::string::npos) << Settings();
  EXPECT_FALSE(desk.finished());
  EXPECT_TRUE(IsWindow(Main()));
}

TEST_F(KeysTest, CtrlZeroGoesBackToTheScreensChoiceAndLeavesNoSetting) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();
  Ctrl('0');
  EXPECT_EQ(GetWindowScale(Main()), 2) << "as chosen for 1280 x 1024";
  Command(IDM_EXIT);
  EXPECT_EQ(Settings().find("Scale"), std::string::npos) << Settings();
}

TEST_F(KeysTest, UntouchedSizeKeysLeaveTheSettingAlone) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();
  Command(IDM_EXIT);
  EXPECT_NE(Settings().find("Scale=1"), std::string::npos) << Settings();
}

TEST_F(KeysTest, F11ShowsTheGameFullScreenAndF11OrEscapeLeave) {
  std::ofstream(folder / "WOPPLE.INI") << "[MainWindow]\nScale=1\n";
  StartGame();
  for (UINT leave : {VK_F11, VK_ESCAPE}) {
    desk.press(VK_F11);
    ASSERT_TRUE(IsFullScreen(Main()));
    EXPECT_EQ(GetWindowScale(Main()), 2) << "480 x 276 fits 1280 x 1024 twice";
    // The mouse works as in the window: a click rolls.
    desk.click(Main(), X(7), Y(1));
    desk.advance(2000);
    desk.press(leave);
    EXPECT_FALSE(IsFullScreen(Main()));
    EXPECT_EQ(GetWindowScale(Main()), 1);
  }
  EXPECT_GT(save.turn + save.Dice[0] + save.Dice[1], 0) << "the clicks in full screen played";
}

TEST_F(KeysTest, EscapeInFullScreenPutsACarriedStoneBackFirst) {
  StartGame();
  desk.press(VK_F11);
  desk.press(VK_SPACE);
  desk.advance(2000);
  if (save.player != 0 || save.Dice[0] + save.Dice[1] == 0) GTEST_SKIP() << "the first roll was lost";
  desk.press(VK_SPACE);  // lift from home
  ASSERT_EQ(save.HoldY, 0);
  desk.press(VK_ESCAPE);
  EXPECT_EQ(save.HoldY, -1);
  EXPECT_TRUE(IsFullScreen(Main()));
  desk.press(VK_ESCAPE);
  EXPECT_FALSE(IsFullScreen(Main()));
}

}  // namespace
