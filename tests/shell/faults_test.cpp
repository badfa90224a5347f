// The program on a machine where things go wrong: settings that cannot be written, a folder
// that is not the user's, no sound files, no audio device. It plays on quietly and loses
// nothing already saved.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "game/board.h"
#include "ini/ini.h"
#include "platform/media/mcistring.h"
#include "resources/resources.h"
#include "shell/game.h"
#include "tests/files/disk_limit.h"
#include "tests/shell/fixture.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

constexpr const char* kSettings =
    "[Game]\nBoard=0\nSound=YES\nMusic=NO\n"
    "[Scores]\nPLAYER1=Ada\nSCORE1=000900\nPLAYER2=Bob\nSCORE2=000500\nPLAYER3=Cy\nSCORE3=000300\n"
    "[MainWindow]\nWindowX=40\nWindowY=30\n";

// A game where a person rolls, lifts a stone and puts it down, and the computer answers.
void PlayATurn(HeadlessDesktop& desk) {
  const int16_t turn = save.turn;
  desk.click(hwndMain, 100, 100);  // roll
  desk.advance(3000);
  for (int row = 0; row < kRows && save.turn == turn; ++row) {
    for (int col = 0; col < kLanes && save.HoldX == -1; ++col) {
      if (StonesOnSquare(windowMatch, static_cast<int16_t>(col), static_cast<int16_t>(row), save.player) > 0) {
        desk.click(hwndMain, SquareCentre(col, row).x, SquareCentre(col, row).y);
      }
    }
    if (save.HoldX != -1 && save.moveCount > 0) {
      desk.click(hwndMain, SquareCentre(save.Moves[0].col, save.Moves[0].row).x,
                 SquareCentre(save.Moves[0].col, save.Moves[0].row).y);
    }
  }
  desk.advance(20000);
}

class FaultTest : public PlayerTest {
 protected:
  fs::path Ini() const { return folder / "WOPPLE.INI"; }
  // Toggles both switches off and on again, plays, and exits through the close sequence.
  void PlayAndExit() {
    StartGame();
    EXPECT_EQ(Box(), Main()) << "no box at start: " << BoxCaption();
    for (UINT id : {120, 120, 121, 121}) Command(id);
    EXPECT_EQ(Box(), Main()) << "no box after the switches: " << BoxCaption();
    PlayATurn(desk);
    EXPECT_GT(save.turn, 0) << "the game went on";
    EXPECT_EQ(Box(), Main()) << BoxCaption();
    Command(IDM_EXIT);
    EXPECT_TRUE(desk.finished());
    EXPECT_EQ(desk.exitCode(), 0);
  }
};

TEST_F(FaultTest, ASettingsFileThatCannotBeReplacedKeepsItsContent) {
  // A disk with room for nothing: every write of the settings fails.
  std::ofstream(Ini()) << kSettings;
  {
    const DiskLimit full(4);
    PlayAndExit();
  }
  EXPECT_EQ(Slurp(Ini()), kSettings) << "a failed write leaves the previous file";
  EXPECT_EQ(BoardID, 0) << "the settings were read";
  EXPECT_EQ(std::string(HighScores[0].name), "Ada");
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_NE(entry.path().filename().string().rfind(".WOPPLE.INI", 0), 0u) << "left behind: " << entry.path();
  }
}

TEST_F(FaultTest, ASettingsFileThatIsAFolderGivesTheDefaults) {
  fs::create_directory(Ini());
  std::ofstream(Ini() / "keep") << "x";
  PlayAndExit();
  EXPECT_EQ(std::string(HighScores[0].name), "Nemo");
  EXPECT_TRUE(fs::is_directory(Ini()));
  EXPECT_EQ(Slurp(Ini() / "keep"), "x");
}

TEST_F(FaultTest, AFolderThatIsNotOursKeepsTheSettingsInTheUsersConfiguration) {
  // Root writes anywhere, so a folder that does not exist stands for one we may not write.
  const fs::path config = folder / "config";
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const fs::path gone = folder / "no-such-folder";
  UseProgramFolder((gone.string() + "/").c_str());
  PlayAndExit();
  EXPECT_FALSE(fs::exists(gone));
  const std::string text = Slurp(config / "wopple" / "WOPPLE.INI");
  EXPECT_NE(text.find("Sound=YES"), std::string::npos) << text;
  EXPECT_NE(text.find("Music=YES"), std::string::npos) << text;
  EXPECT_NE(text.find("SCORE1="), std::string::npos) << text;
  if (previous != nullptr) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(FaultTest, WithoutSoundFilesTheGamePlaysSilently) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".WAV" || ext == ".MID") fs::remove(entry.path());
  }
  PlayAndExit();
  EXPECT_TRUE(media.played.empty()) << media.played.front();
  EXPECT_NE(Slurp(Ini()).find("Music=YES"), std::string::npos) << "the switches are kept";
}

TEST_F(FaultTest, WithoutAnAudioDeviceTheGamePlaysSilently) {
  media.FailNext("open", MCIERR_NO_AUDIO);
  StartGame();  // the first game's song cannot open
  EXPECT_EQ(MusicOn, 1);
  EXPECT_EQ(Box(), Main()) << BoxCaption();
  const std::string song = "SONG" + std::to_string(BoardID) + ".MID";
  EXPECT_FALSE(Played(song));
  media.FailNext("open", MCIERR_NO_AUDIO);  // nor the first sound effect
  PlayATurn(desk);
  EXPECT_GT(save.turn, 0);
  EXPECT_EQ(Box(), Main()) << BoxCaption();
  // The device comes back: music off and on again plays the song.
  Command(IDM_MUSIC);
  Command(IDM_MUSIC);
  EXPECT_TRUE(Played(song));
  Command(IDM_EXIT);
  EXPECT_TRUE(desk.finished());
}

}  // namespace

namespace {

// A damaged stone picture, cut short of the rows its header promises: the program says it
// cannot load its pictures (instead of reading past the picture) and closes through its
// close sequence, which keeps the settings file.
TEST_F(FaultTest, ADamagedPictureEndsWithItsMessage) {
  std::ofstream(Ini()) << kSettings;
  const ResourceEntry* stone = FindResource("BITMAP", "zek0");
  ASSERT_NE(stone, nullptr);
  const std::vector<unsigned char> damaged(stone->data, stone->data + 1064 + 100);
  const ResourceEntry entry{"BITMAP", "zek0", damaged.data(), damaged.size()};
  SetResourceOverlay(&entry, 1);
  Start();
  EXPECT_EQ(BoxCaption(), "Error");
  desk.press(VK_RETURN);
  EXPECT_TRUE(desk.finished());
  EXPECT_EQ(desk.exitCode(), 0);
  SetResourceOverlay(nullptr, 0);
  const std::string kept = Slurp(Ini());
  EXPECT_NE(kept.find("PLAYER1=Ada"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Board=0"), std::string::npos) << kept;
}

}  // namespace
