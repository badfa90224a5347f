// The window's games in the history: a whole game played to its end, a game left for a
// new one, the text record exported, and a game code on the command line that cannot be
// read.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "base/ids.h"
#include "game/code.h"
#include "game/turns.h"
#include "history/history.h"
#include "ini/ini.h"
#include "shell/game.h"
#include "shell/main.h"
#include "tests/game/recorded.h"
#include "tests/shell/fixture.h"

namespace fs = std::filesystem;

namespace {

std::string commandLine;

class HistoryWindowTest : public PlayerTest {
 protected:
  void StartWith(const std::string& line) {
    commandLine = line;
    desk.start([](HINSTANCE instance, HINSTANCE previous) {
      return WINMAIN(instance, previous, commandLine.c_str(), SW_SHOWNORMAL);
    });
    SeedRandom(seed);
  }
  std::vector<HISTORY_GAME> Kept() {
    History h;
    std::string error;
    std::vector<HISTORY_GAME> games;
    EXPECT_TRUE(h.Open(HistoryPathBeside(SettingsFilePath()), error)) << error;
    EXPECT_TRUE(h.Games(games, error)) << error;
    return games;
  }
  // Plays on until a box with this caption is up; lost rolls' boxes close themselves.
  bool PlayUntil(const std::string& caption) {
    for (int step = 0; step < 100000; ++step) {
      desk.advance(1000);
      if (Box() == Main()) continue;
      if (BoxCaption() == caption) return true;
      if (BoxCaption() != "Information") return false;
    }
    return false;
  }
};

TEST_F(HistoryWindowTest, AGamePlayedToItsEndIsKeptWithEveryMove) {
  Start();
  desk.press(VK_RETURN);  // About
  // New Game: both sides the computer.
  for (int i = 0; i < 2; ++i) desk.press(VK_TAB);
  desk.press(VK_DOWN);
  desk.press(VK_RETURN);
  ASSERT_EQ(save.ptype[0], PTYPE_COMPUTER);
  ASSERT_TRUE(PlayUntil("Game Over")) << BoxCaption();
  const GAME_DATA atEnd = save;
  desk.press(VK_RETURN);

  const std::vector<HISTORY_GAME> games = Kept();
  ASSERT_EQ(games.size(), 1u);
  const HISTORY_GAME& g = games[0];
  EXPECT_EQ(g.winner, Winner(atEnd));
  EXPECT_EQ(g.sides[0].stones, atEnd.score[0]);
  EXPECT_EQ(g.sides[1].stones, atEnd.score[1]);
  EXPECT_EQ(g.sides[1].name, "Player #2");
  DECODED_GAME back;
  std::string error;
  ASSERT_TRUE(DecodeGameCode(g.code, back, error)) << error;
  // The code's last position, counted as the window counts a won game, is the window's
  // record byte for byte.
  MATCH counted = back.end;
  const GAME_END end = EndGame(counted, Winner(counted.save), nullptr);
  EXPECT_EQ(std::memcmp(&counted.save, &atEnd, sizeof atEnd), 0);
  EXPECT_EQ(g.score, end.value);

  // The statistics box reads the history.
  ASSERT_EQ(BoxCaption(), "New Game");
  desk.press(VK_RETURN);
  PostMessage(hwndMain, WM_COMMAND, IDM_STATISTICS, 0);
  desk.runUntilIdle();
  EXPECT_EQ(BoxCaption(), "Statistics");
  desk.press(VK_RETURN);
  EXPECT_EQ(Box(), Main());
}

TEST_F(HistoryWindowTest, AGameLeftAfterAMoveIsKeptAndItsRecordExported) {
  StartGame();
  // The person rolls until a stone can leave home, and moves it.
  for (int tries = 0; tries < 40 && save.moveCount == 0; ++tries) {
    while (save.player != 0 || Box() != Main()) desk.advance(1000);
    if (save.Dice[0] + save.Dice[1] == 0) {
      desk.moveTo(Main(), X(5), Y(1));
      desk.click(Main(), X(5), Y(1));
    }
    if (save.player != 0 || save.Dice[0] + save.Dice[1] == 0) continue;
    desk.moveTo(Main(), X(0), Y(0));
    desk.click(Main(), X(0), Y(0));
  }
  ASSERT_GT(save.moveCount, 0);
  const MOVES to = save.Moves[0];
  desk.moveTo(Main(), X(to.row), Y(to.col));
  desk.click(Main(), X(to.row), Y(to.col));
  desk.advance(1000);
  while (save.player != 0 || Box() != Main()) desk.advance(1000);
  const GAME_DATA left = save;

  PostMessage(hwndMain, WM_COMMAND, IDM_EXPORTRECORD, 0);
  desk.runUntilIdle();
  ASSERT_NE(Box(), Main()) << "the file box";
  desk.type("game");  // the box adds .txt
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  ASSERT_TRUE(fs::exists(folder / "game.txt")) << BoxCaption();
  std::ifstream in(folder / "game.txt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text.rfind("[Game \"Wopple?\"]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n1. Player #1 "), std::string::npos) << text;
  EXPECT_NE(text.find("home-"), std::string::npos) << "the person's move: " << text;

  Command(IDM_NEWGAME);
  ASSERT_EQ(BoxCaption(), "Start New Game");
  desk.press(VK_RETURN);
  const std::vector<HISTORY_GAME> games = Kept();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].winner, -1);
  EXPECT_NE(text.find("[Code \"" + games[0].code + "\"]"), std::string::npos);
  DECODED_GAME back;
  std::string error;
  ASSERT_TRUE(DecodeGameCode(games[0].code, back, error)) << error;
  EXPECT_EQ(std::memcmp(back.end.save.squares, left.squares, sizeof left.squares), 0);
  EXPECT_EQ(back.end.save.turn, left.turn);
  EXPECT_EQ(back.end.save.player, left.player);
}

TEST_F(HistoryWindowTest, ABadGameCodeSaysWhyAndANewGameFollows) {
  StartWith("--replay AQIDBAUG");
  desk.press(VK_RETURN);  // About
  desk.runUntilIdle();
  ASSERT_EQ(BoxCaption(), "Game Code");
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  EXPECT_EQ(BoxCaption(), "New Game");
}

// A history that cannot be written is said once; the games go on and the file stays.
TEST_F(HistoryWindowTest, ADamagedHistoryIsSaidOnceAndTheGamesGoOn) {
  const std::string damaged(4096, 'x');
  const fs::path file = folder / kHistoryFileName;  // beside WOPPLE.INI
  std::ofstream(file, std::ios::binary) << damaged;
  Start();
  ASSERT_EQ(HistoryPathBeside(SettingsFilePath()), file.string());
  desk.press(VK_RETURN);  // About
  // New Game: a tournament of two computers.
  desk.press(VK_SPACE);
  for (int i = 0; i < 2; ++i) desk.press(VK_TAB);
  desk.press(VK_DOWN);
  desk.press(VK_RETURN);
  int said = 0, over = 0;
  for (int step = 0; step < 200000 && over < 3; ++step) {
    desk.advance(1000);
    if (Box() == Main() || BoxCaption() == "Information") continue;
    const std::string caption = BoxCaption();
    ASSERT_TRUE(caption == "Game History" || caption == "Game Over") << caption;
    said += caption == "Game History";
    over += caption == "Game Over";
    desk.press(VK_RETURN);
  }
  EXPECT_EQ(over, 3);
  EXPECT_EQ(said, 1);
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == damaged) << "the file was changed";
}

}  // namespace
