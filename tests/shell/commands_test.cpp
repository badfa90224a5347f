#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/board.h"
#include "ini/ini.h"
#include "appstate/globals.h"
#include "tests/shell/fixture.h"

namespace {

struct BoxCase {
  const char* name;
  UINT id;
  const char* caption;
  UINT answer;  // the key that closes the box
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class CommandBoxTest : public PlayerTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CommandBoxTest, OpensItsBoxAndLeavesTheGameAlone) {
  StartGame();
  const GAME_DATA before = save;
  Command(GetParam().id);
  EXPECT_EQ(BoxCaption(), GetParam().caption);
  desk.press(GetParam().answer);
  EXPECT_EQ(Box(), Main());
  EXPECT_EQ(std::memcmp(save.squares, before.squares, sizeof save.squares), 0);
  EXPECT_EQ(save.turn, before.turn);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, CommandBoxTest,
    ::testing::Values(BoxCase{"NewGameAsksFirst", IDM_NEWGAME, "Start New Game", VK_ESCAPE},
                      BoxCase{"LoadAsksFirst", IDM_LOADGAME, "Load Game", VK_ESCAPE},
                      BoxCase{"Save", IDM_SAVEGAME, "Save As", VK_ESCAPE},
                      BoxCase{"HighScores", IDM_HIGHSCORES, "High Scores", VK_RETURN},
                      BoxCase{"About", IDM_ABOUT, "Wopple?", VK_RETURN},
                      BoxCase{"Credits", IDM_CREDITS, "Important People", VK_RETURN}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, SoundAndMusicSwitchesToggleAndAreKept) {
  StartGame();
  Command(IDM_SOUNDFX);
  Command(IDM_MUSIC);
  EXPECT_EQ(SoundOn, 1);
  EXPECT_EQ(MusicOn, 1);
  EXPECT_TRUE(Played("SONG1.MID"));
  Command(IDM_MUSIC);
  EXPECT_EQ(MusicOn, 0);
  std::ifstream in(folder / "WOPPLE.INI");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("Sound=YES"), std::string::npos) << text;
  EXPECT_NE(text.find("Music=NO"), std::string::npos) << text;
}

TEST_F(PlayerTest, TheRulesOpenInAWindowOfTheirOwn) {
  StartGame();
  const size_t windows = desk.windows().size();
  Command(IDM_RULES);
  EXPECT_GT(desk.windows().size(), windows);
}

TEST_F(PlayerTest, AThemeWithoutPicturesClosesTheGameButKeepsALoadableSetting) {
  StartGame();
  Command(IDM_BOARD3);
  EXPECT_EQ(BoxCaption(), "Error");
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  EXPECT_TRUE(desk.finished()) << "the program closes through its close sequence";
  std::ifstream in(folder / "WOPPLE.INI");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("Board=1"), std::string::npos) << text;
}

TEST_F(PlayerTest, ExitWritesTheSettingsAndEnds) {
  StartGame();
  Command(IDM_EXIT);
  EXPECT_TRUE(desk.finished());
  EXPECT_EQ(desk.exitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "WOPPLE.INI"));
}

}  // namespace
