/*
 * Drives the whole program on the headless desktop through its menu commands and checks what a
 * player would notice: the active box, menu marks, songs, loaded pixels and the settings kept in
 * WOPPLE.INI. Command posts the message and runs the desktop until idle, so globals and files can
 * be read right after it. Damaged pictures go in through a resource overlay, which must be set
 * before the program loads them and which the tests take off again themselves.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "dib/dib.h"
#include "game/board.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "resources/resources.h"
#include "shell/game.h"
#include "shell/main.h"
#include "tests/shell/fixture.h"

namespace {

struct BoxCase {
  const char* name;
  UINT id;
  const char* caption;
  UINT answer;  // the key that closes the box
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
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

// Escape leaves the boxes that would go on to replace or save the game; the others only show
// something and close on Enter.
INSTANTIATE_TEST_SUITE_P(Menu, CommandBoxTest,
                         ::testing::Values(BoxCase{"NewGameAsksFirst", IDM_NEWGAME, "Start New Game", VK_ESCAPE},
                                           BoxCase{"LoadAsksFirst", IDM_LOADGAME, "Load Game", VK_ESCAPE},
                                           BoxCase{"Save", IDM_SAVEGAME, "Save As", VK_ESCAPE},
                                           BoxCase{"HighScores", IDM_HIGHSCORES, "High Scores", VK_RETURN},
                                           BoxCase{"About", IDM_ABOUT, "Wopple?", VK_RETURN},
                                           BoxCase{"Credits", IDM_CREDITS, "Important People", VK_RETURN}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, SoundAndMusicSwitchesToggleAndAreKept) {
  StartGame();  // a first start plays with both
  EXPECT_EQ(SoundOn, 1);
  EXPECT_EQ(MusicOn, 1);
  EXPECT_TRUE(Played("SONG1.MID"));
  Command(IDM_SOUNDFX);
  Command(IDM_MUSIC);
  EXPECT_EQ(SoundOn, 0);
  EXPECT_EQ(MusicOn, 0);
  EXPECT_TRUE(media.Playing().empty()) << "the song stops";
  // Sound is switched twice and Music once, so the file must hold YES for one and NO for the
  // other; settings written only after the first switches would still say Sound=NO.
  Command(IDM_SOUNDFX);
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
  // The planes' board, cut short of its rows: a picture that does not load.
  const ResourceEntry* board = FindResource("BITMAP", "planes");
  ASSERT_NE(board, nullptr);
  // Keeps the first 1164 bytes. The entry below points into this vector, so the overlay has to
  // come off before the vector goes out of scope.
  const std::vector<unsigned char> damaged(board->data, board->data + 1064 + 100);
  const ResourceEntry entry{"BITMAP", "planes", damaged.data(), damaged.size()};
  SetResourceOverlay(&entry, 1);
  Command(IDM_BOARD0 + 3);
  EXPECT_EQ(BoxCaption(), "Error");
  desk.press(VK_RETURN);
  desk.runUntilIdle();
  SetResourceOverlay(nullptr, 0);
  EXPECT_TRUE(desk.finished()) << "the program closes through its close sequence";
  std::ifstream in(folder / "WOPPLE.INI");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Theme 3 was asked for, but the file still names board 1, which did load, so the next start
  // does not meet the same damaged picture.
  EXPECT_NE(text.find("Board=1"), std::string::npos) << text;
}

TEST_F(PlayerTest, ExitWritesTheSettingsAndEnds) {
  StartGame();
  Command(IDM_EXIT);
  EXPECT_TRUE(desk.finished());
  EXPECT_EQ(desk.exitCode(), 0);
  // The fixture copies only sounds, songs and help files into the folder, so the program itself
  // wrote this file.
  EXPECT_TRUE(std::filesystem::exists(folder / "WOPPLE.INI"));
}

}  // namespace

namespace {

// The theme items are offered exactly for the themes whose pictures load; one damaged
// picture (cut short of its rows) takes its theme's item away.
struct MenuCase {
  const char* name;
  const char* damaged;  // nothing, or the picture that will not load
  UINT grayed;          // the item that goes with it
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class ThemeMenuTest : public PlayerTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ThemeMenuTest, OffersTheThemesWhosePicturesAreThere) {
  const MenuCase& c = GetParam();
  // Declared outside the if because the overlay's entry points into these bytes while Start loads
  // the pictures.
  std::vector<unsigned char> bytes;
  ResourceEntry entry{};
  if (c.damaged != nullptr) {
    const ResourceEntry* real = FindResource("BITMAP", c.damaged);
    ASSERT_NE(real, nullptr);
    bytes.assign(real->data, real->data + 1064 + 100);
    entry = ResourceEntry{"BITMAP", c.damaged, bytes.data(), bytes.size()};
    SetResourceOverlay(&entry, 1);
  }
  Start();
  SetResourceOverlay(nullptr, 0);
  for (int n = 1; n < kBoardCount; ++n) {
    const UINT id = ThemeCommand(n);
    // The mask drops other state bits such as the check mark. With "space0" damaged, only
    // IDM_BOARD0 + 5 may be grayed.
    EXPECT_EQ(GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_GRAYED, id == c.grayed ? UINT(MF_GRAYED) : 0u) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ThemeMenuTest,
                         ::testing::Values(MenuCase{"AllThere", nullptr, 0},
                                           MenuCase{"SpaceStoneDamaged", "space0", IDM_BOARD0 + 5},
                                           MenuCase{"ArthurBoardDamaged", "fantasy", IDM_BOARD0 + 6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, AChosenThemeIsShownWithItsSongAndCheckMark) {
  StartGame();
  ASSERT_EQ(MusicOn, 1) << "a first start plays its song";
  // Starts at 2 because a first start already plays SONG1.MID, and Played searches all songs since
  // the start.
  for (int16_t theme = 2; theme < kBoardCount; ++theme) {
    const UINT id = ThemeCommand(theme);
    SCOPED_TRACE(id);
    Command(id);
    ASSERT_EQ(BoardID, theme);
    EXPECT_TRUE(Played("SONG" + std::to_string(theme) + ".MID"));
    // Goes over all the theme items, so a check mark left on the previous theme fails too.
    for (int n = 1; n < kBoardCount; ++n)
      EXPECT_EQ(GetMenuState(hMainMenu, ThemeCommand(n), MF_BYCOMMAND) & MF_CHECKED, n == theme ? UINT(MF_CHECKED) : 0u)
          << n;
    const std::string stone = std::string(BoardNames[theme]) + "1";
    const BITMAPINFOHEADER* picture = LOCKDIBRESOURCE(LOADDIBRESOURCE(hInstance, stone.c_str()));
    ASSERT_NE(picture, nullptr);
    // A bottom-up DIB stores its last row first, so row 31 begins the pixel block and 32 * 32 =
    // 1024 bytes cover the whole stone at one byte per pixel.
    EXPECT_EQ(std::memcmp(GETDIBPIXELADDRESS(stoneDib[1], 0, 31), GETDIBPIXELADDRESS(picture, 0, 31), 32 * 32), 0);
  }
}

TEST_F(PlayerTest, AThemeNamedInTheSettingsStartsWithItsSong) {
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the program reads them.
  std::ofstream(folder / "WOPPLE.INI") << "[Game]\nBoard=4\nMusic=YES\n";
  StartGame();
  EXPECT_EQ(BoardID, 4);
  EXPECT_TRUE(Played("SONG4.MID"));
  EXPECT_EQ(GetMenuState(hMainMenu, IDM_BOARD0 + 4, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
  const BITMAPINFOHEADER* board = LOCKDIBRESOURCE(LOADDIBRESOURCE(hInstance, "trains"));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(std::memcmp(GETDIBPIXELADDRESS(boardDib, 0, 255), GETDIBPIXELADDRESS(board, 0, 255), 480 * 256), 0);
}

}  // namespace
