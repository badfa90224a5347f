#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/board.h"
#include "game/turns.h"
#include "game/undo.h"
#include "appstate/globals.h"
#include "tests/shell/fixture.h"

namespace {

TEST_F(PlayerTest, AComputerTurnWithoutTheFocusIsPlayedWhenItReturns) {
  StartGame();
  save.player = 1;  // as if the person's turn had just passed
  const int16_t turn = save.turn;
  desk.setAppFocus(false);
  PostMessage(Main(), WM_COMPUTERTURN, 0, 0);
  desk.advance(5000);
  EXPECT_EQ(save.turn, turn) << "nothing is played without the focus";
  desk.setAppFocus(true);
  for (int i = 0; i < 30 && save.player == 1; ++i) desk.advance(1000);
  EXPECT_GT(save.turn, turn);
  EXPECT_EQ(save.player, 0);
}

// The same seed and the same player give the same game, byte for byte: a recorded
// afternoon pins the rules, the computer and the shell together.
TEST_F(PlayerTest, ARecordedGameEndsInTheReferenceFile) {
  seed = 20261222;
  Start();
  desk.press(VK_RETURN);  // About
  desk.press(VK_RETURN);  // New Game
  for (int turns = 0; turns < 12; ++turns) {
    while (save.player != 0 || desk.active() != Main()) desk.advance(500);
    desk.moveTo(Main(), X(7), Y(1));
    desk.click(Main(), X(7), Y(1));  // roll
    desk.advance(2000);
    // Lift the first stone that can go somewhere and drop it on its first destination.
    for (int16_t row = 0; row < 14 && save.player == 0 && save.Dice[0] + save.Dice[1] > 0; ++row) {
      for (int16_t col = 0; col < 3 && save.player == 0 && save.Dice[0] + save.Dice[1] > 0; ++col) {
        if (StonesOnSquare(col, row, 0) == 0 || (row == 0 && col > 0)) continue;
        desk.moveTo(Main(), X(row), Y(col));
        desk.click(Main(), X(row), Y(col));
        if (save.moveCount == 0) {
          desk.press(VK_ESCAPE);
          continue;
        }
        desk.moveTo(Main(), X(save.Moves[0].row), Y(save.Moves[0].col));
        desk.click(Main(), X(save.Moves[0].row), Y(save.Moves[0].col));
        desk.advance(1000);
        row = -1;  // look again from home
        break;
      }
    }
  }
  while (save.player != 0 || desk.active() != Main()) desk.advance(500);
  PostMessage(Main(), WM_COMMAND, IDM_SAVEGAME, 0);
  desk.runUntilIdle();
  desk.type("replay");
  desk.press(VK_RETURN);
  if (desk.active() != Main()) desk.press(VK_RETURN);  // create it

  std::ifstream in(folder / "replay.sav", std::ios::binary);
  const std::vector<char> played{std::istreambuf_iterator<char>(in), {}};
  const std::filesystem::path reference = std::filesystem::path(WOPPLE_TESTS) / "replay.sav";
  if (std::getenv("WOPPLE_UPDATE_REPLAY") != nullptr) std::ofstream(reference, std::ios::binary).write(played.data(), 324);
  std::ifstream ref(reference, std::ios::binary);
  const std::vector<char> expected{std::istreambuf_iterator<char>(ref), {}};
  ASSERT_EQ(played.size(), 324u);
  EXPECT_EQ(played, expected) << "the recorded game went differently";
  EXPECT_GT(save.turn, 12);
}

}  // namespace

namespace {

size_t Plays(const RecordingMedia& media, const std::string& name) {
  return static_cast<size_t>(std::count_if(media.played.begin(), media.played.end(), [&](const std::string& file) {
    return std::filesystem::path(file).filename() == name;
  }));
}

TEST_F(PlayerTest, TheThemeSongLoopsOnlyAfterARunToItsEnd) {
  StartGame();
  Command(IDM_MUSIC);  // Music on: the theme's song starts
  ASSERT_EQ(Plays(media, "SONG1.MID"), 1u);
  const std::vector<std::string> playing = media.Playing();
  ASSERT_EQ(playing.size(), 1u);
  ASSERT_TRUE(media.EndPlay(playing[0]));
  desk.advance(10);  // the notice reaches the window through the queue
  EXPECT_EQ(Plays(media, "SONG1.MID"), 2u) << "a song that ran to its end starts again";
  Command(IDM_MUSIC);  // Music off
  EXPECT_TRUE(media.Playing().empty());
  desk.advance(10);
  EXPECT_EQ(Plays(media, "SONG1.MID"), 2u) << "a stopped song stays stopped";
}

}  // namespace

namespace {

// Side 0 played by the computer: its turn starts as soon as the New Game box closes. Keys
// pressed meanwhile wait for the end of the turn: the menu's New Game then runs (with its
// question) and the finished turn does not pass.
TEST_F(PlayerTest, ANewGameChosenDuringAComputerTurnStopsItFromPassing) {
  Start();
  desk.press(VK_RETURN);  // About
  desk.press(VK_TAB);     // to the first name
  desk.press(VK_TAB);     // to the first type
  desk.press(VK_DOWN);    // Computer
  desk.pressAt(300, VK_F10);
  desk.pressAt(310, VK_DOWN);
  desk.pressAt(320, 'N');
  desk.press(VK_RETURN);  // New Game: OK; the computer's turn runs now
  for (int i = 0; i < 20 && BoxCaption() != "Start New Game"; ++i) desk.advance(500);
  EXPECT_EQ(BoxCaption(), "Start New Game");
  EXPECT_EQ(save.ptype[0], PTYPE_COMPUTER);
  EXPECT_GT(stackCount, 0) << "the computer played its turn first";
  EXPECT_EQ(save.player, 0) << "the turn has not passed";
  EXPECT_EQ(save.turn, 0);
  desk.press(VK_RETURN);  // OK: the game may be lost
  EXPECT_EQ(BoxCaption(), "New Game");
}

}  // namespace
