/*
 * Checks how the settings travel between WOPPLE.INI, the program's global variables and the menu
 * marks. The Get functions read the file into globals such as BoardID and HighScores and mark the
 * menu through the host; the Set and Save functions write back. The file's content is kept in
 * memory after the first read, so a test that rewrites the file has to drop that copy first. Later
 * tests look at the file itself: which lines survive a write, how often it is touched, and what
 * happens when it cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "base/themes.h"
#include "ini/ini.h"
#include "ini/profile.h"
#include "tests/files/disk_limit.h"

namespace fs = std::filesystem;

namespace {

// Plays the part of the main window. `marks` keeps the last state given to each menu item; an item
// that was not touched has no entry, so `at` throws for it and `count` gives 0.
class RecordingHost : public SettingsHost {
 public:
  void CheckMenuItem(uint16_t id, bool checked) override { marks[id] = checked; }
  // A fixed place that the tests later look for in the file. The negative y shows that the sign
  // survives.
  bool MainWindowTopLeft(int16_t& x, int16_t& y) override {
    x = 123;
    y = -4;
    return true;
  }
  bool LowResOnly() override { return lowRes; }
  std::map<uint16_t, bool> marks;
  bool lowRes = false;
};

// Gives each test its own folder, host and start path. The globals that hold the settings are not
// reset between tests, so a test must set or read the ones it checks.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep apart both parallel runs and tests within one run.
    dir = fs::temp_directory_path() / ("wopple-ini-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    SetSettingsHost(&host);
    InstallIn(dir);
  }
  void TearDown() override {
    // Both calls undo process-wide state. The host is a member of the fixture and dies with it, so
    // the pointer to it must be withdrawn here.
    SetFirstStartDefaults(kFirstRunBoard, false);
    SetSettingsHost(nullptr);
    fs::remove_all(dir);
  }
  // As if the program ran from folder/wopple.
  static void InstallIn(const fs::path& folder) { GetStartupPathFrom((folder / "wopple").c_str()); }
  void ReadAll() {
    GetBoard();
    GetMusic();
    GetSound();
    GetScores();
    GetMainWindow();
  }
  // The settings are read once; a test that rewrites the file has them read again.
  void WriteIni(const std::string& text) const {
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // reload.
    std::ofstream(dir / "WOPPLE.INI") << text;
    ReloadProfile();
  }
  // Reads the file directly, past the copy in memory, so the tests see what was really written.
  std::string IniText() const {
    std::ifstream in(dir / "WOPPLE.INI");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
  RecordingHost host;
};

TEST_F(SettingsTest, FirstRunWithoutAFile) {
  // Values that a first run would not produce, so the checks pass only if the reads set them.
  BoardID = 5;
  MusicOn = SoundOn = 0;
  ReadAll();
  EXPECT_STREQ(SettingsFilePath(), (dir / "WOPPLE.INI").c_str());
  EXPECT_EQ(BoardID, 1);
  EXPECT_EQ(MusicOn, 1) << "a first start plays with music";
  EXPECT_EQ(SoundOn, 1) << "and with sound effects";
  for (const HIGH_SCORES& row : HighScores) {
    EXPECT_STREQ(row.name, "Nemo");
    EXPECT_EQ(row.score, 100);
  }
  EXPECT_EQ(MainWindowPos.x, 0);
  EXPECT_EQ(MainWindowPos.y, 0);
  EXPECT_TRUE(host.marks.at(IDM_MUSIC));
  EXPECT_TRUE(host.marks.at(IDM_SOUNDFX));
  EXPECT_TRUE(host.marks.at(131));
  EXPECT_FALSE(fs::exists(dir / "WOPPLE.INI")) << "reading creates nothing";
}

// One start: the file's text, the defaults offered, and the board and pace that must come out. An
// empty text still creates a file, unlike the first-run test, which has none.
struct FirstStartCase {
  const char* file;
  int board;  // the first start's defaults
  bool fast;
  int16_t wantBoard, wantFast;
};

// The page's first start follows the browser's wishes; a file that names a board or a pace
// (the player's choice, or what an earlier close wrote) decides, whatever they are.
TEST_F(SettingsTest, FirstStartDefaultsOnlyFillWhatTheFileLeavesOut) {
  // A default fills just the key that is missing: a file with "Fast=YES" alone still takes its
  // board from the defaults. The last two rows offer the low-colour board and a number one past
  // the last board; neither is accepted as a default, and board 1 is used.
  for (const FirstStartCase& c : {FirstStartCase{"", kFirstRunBoard, false, 1, 0},
                                  {"", kHighContrastBoard, false, kHighContrastBoard, 0},
                                  {"", kFirstRunBoard, true, 1, 1},
                                  {"[Game]\nMusic=NO\n", kHighContrastBoard, true, kHighContrastBoard, 1},
                                  {"[Game]\nBoard=3\nFast=NO\n", kHighContrastBoard, true, 3, 0},
                                  {"[Game]\nBoard=1\n", kHighContrastBoard, true, 1, 1},
                                  {"[Game]\nFast=YES\n", kFirstRunBoard, false, 1, 1},
                                  {"", kLowColourBoard, false, 1, 0},
                                  {"", kBoardCount, false, 1, 0}}) {
    WriteIni(c.file);
    SetFirstStartDefaults(c.board, c.fast);
    GetBoard();
    GetFastGame();
    EXPECT_EQ(BoardID, c.wantBoard) << c.file << " " << c.board;
    EXPECT_EQ(FastGame, c.wantFast) << c.file << " " << c.fast;
    EXPECT_EQ(host.marks.at(IDM_FASTGAME), c.wantFast == 1) << c.file;
    EXPECT_EQ(IniText(), c.file) << "a default is not a choice: nothing is written";
  }
}

struct SwitchCase {
  const char* text;
  int16_t on;
};

// The same text goes to both switches. "1" and "ON" count as off, and so does "YESS", so the whole
// word has to match.
TEST_F(SettingsTest, SwitchesAreOnOnlyForYesInAnyCase) {
  for (const SwitchCase& c : {SwitchCase{"YES", 1}, {"yes", 1}, {"Yes", 1}, {"1", 0}, {"ON", 0}, {"YESS", 0}}) {
    WriteIni(std::string("[Game]\nMusic=") + c.text + "\nSound=" + c.text + "\n");
    GetMusic();
    GetSound();
    EXPECT_EQ(MusicOn, c.on) << c.text;
    EXPECT_EQ(SoundOn, c.on) << c.text;
    EXPECT_EQ(host.marks.at(IDM_MUSIC), c.on == 1) << c.text;
  }
}

// A value of the Board key and the board it must give. The text is a std::string because two of
// the rows are computed from kBoardCount.
struct BoardCase {
  std::string text;
  bool lowRes;
  int16_t board;
};

// A bad number gives board 0, not the board 1 that a missing key gives. Numbers are cut to 16 bits
// before the range is checked: 65539 - 65536 = 3, a valid board. On a low-resolution display even
// a valid 3 becomes 0. The lower-case section and key show that case does not matter.
TEST_F(SettingsTest, BoardsOutsideTheThemesBecomeTheFirst) {
  const std::string last = std::to_string(kBoardCount - 1), past = std::to_string(kBoardCount);
  for (const BoardCase& c : {BoardCase{past, false, 0},
                             {"131", false, 0},
                             {"-1", false, 0},
                             {"abc", false, 0},
                             {"3", false, 3},
                             {" " + last, false, kBoardCount - 1},
                             {"3", true, 0},
                             {"65539", false, 3}}) {
    host.lowRes = c.lowRes;
    WriteIni("[game]\nboard=" + c.text + "\n");
    GetBoard();
    EXPECT_EQ(BoardID, c.board) << c.text;
    // Each theme's item is checked exactly when it is the board in use; the low-colour
    // theme has none.
    for (int n = 0; n < kBoardCount; ++n) {
      if (n == kLowColourBoard) EXPECT_EQ(host.marks.count(ThemeCommand(n)), 0u) << c.text;
      else EXPECT_EQ(host.marks.at(ThemeCommand(n)), n == BoardID) << c.text << " " << n;
    }
  }
}

// The fifteen letters of the first name are cut to eleven. Six digits is a minimum and not a
// limit: 42 is written as 000042, while 123456789 keeps all nine. The second score also keeps the
// spelling "score2" that the file used.
TEST_F(SettingsTest, ScoresKeepElevenCharactersAndSixDigits) {
  WriteIni("[Scores]\nPLAYER1=Abcdefghijklmno\nSCORE1=42\nplayer2=Bo\nscore2=123456789\n");
  GetScores();
  EXPECT_STREQ(HighScores[0].name, "Abcdefghijk");
  EXPECT_EQ(HighScores[0].score, 42);
  EXPECT_EQ(HighScores[1].score, 123456789);
  EXPECT_STREQ(HighScores[2].name, "Nemo");
  SaveScores();
  const std::string text = IniText();
  EXPECT_NE(text.find("SCORE1=000042"), std::string::npos) << text;
  EXPECT_NE(text.find("score2=123456789"), std::string::npos) << text;
}

struct ScoreCase {
  const char* text;
  int32_t score;
};

// Numbers beyond 32 bits are held at the range's end, and written back as read.
TEST_F(SettingsTest, StrangeScoresReadAsThirtyTwoBitNumbers) {
  // 4294967297 is 2^32 + 1 and would become 1 if the high bits were dropped; it must give the
  // largest value instead. Reading stops at the first character that is no digit, so "1e9" is 1
  // and "0x7fffffff" is 0.
  for (const ScoreCase& c : {ScoreCase{"99999999999999999999", INT32_MAX},
                             {"2147483647", INT32_MAX},
                             {"2147483648", INT32_MAX},
                             {"4294967297", INT32_MAX},
                             {"-2147483648", INT32_MIN},
                             {"-2147483649", INT32_MIN},
                             {"-99999999999999999999", INT32_MIN},
                             {"48000000", 48000000},
                             {"000100", 100},
                             {" +42", 42},
                             {"-7", -7},
                             {"12abc", 12},
                             {"1e9", 1},
                             {"0x7fffffff", 0},
                             {"abc", 0},
                             {"", 0},
                             // a read holds 19 characters: the rest is cut before it is read
                             {"00000000000000000042", 4}}) {
    WriteIni(std::string("[Scores]\nSCORE1=") + c.text + "\n");
    GetScores();
    EXPECT_EQ(HighScores[0].score, c.score) << c.text;
    SaveScores();
    // Clearing the variable and dropping the copy in memory forces the second check to rest on
    // what SaveScores put in the file.
    HighScores[0].score = 0;
    ReloadProfile();
    GetScores();
    EXPECT_EQ(HighScores[0].score, c.score) << c.text << " written back as " << IniText();
  }
}

TEST_F(SettingsTest, WhatTheProgramWritesReadsBackTheSame) {
  BoardID = 4;
  MusicOn = 1;
  SoundOn = 0;
  std::strcpy(HighScores[0].name, "Ann");
  HighScores[0].score = 350000;
  std::strcpy(HighScores[1].name, "Bob");
  HighScores[1].score = 7;
  std::strcpy(HighScores[2].name, "Kilroy");
  HighScores[2].score = 100;
  SaveINI();
  const HIGH_SCORES written[3] = {HighScores[0], HighScores[1], HighScores[2]};
  // Wiped so that the values checked below must come from the read. The switches and the board get
  // 9, which none of them should end with.
  std::memset(HighScores, 0, sizeof HighScores);
  BoardID = MusicOn = SoundOn = 9;
  ReadAll();
  EXPECT_EQ(BoardID, 4);
  EXPECT_EQ(MusicOn, 1);
  EXPECT_EQ(SoundOn, 0);
  EXPECT_EQ(MainWindowPos.x, 123);
  EXPECT_EQ(MainWindowPos.y, -4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(HighScores[i].name, written[i].name);
    EXPECT_EQ(HighScores[i].score, written[i].score);
  }
}

// Sections and keys are found whatever their case, and a changed value goes into the existing
// line. A writer that compared names exactly would add a second "WindowX" beside "windowx".
TEST_F(SettingsTest, AHandWrittenFileKeepsItsOtherContent) {
  WriteIni("; my notes\n[GAME]\nBOARD=2\nColour=blue\n\n[Other]\n; keep me\nkey=value\n\n[mainwindow]\nwindowx=10\n");
  GetBoard();
  EXPECT_EQ(BoardID, 2);
  SetBoard(3);
  SetMusic(1);
  SetMainWindow();
  const std::string text = IniText();
  for (const char* kept :
       {"; my notes", "[GAME]", "Colour=blue", "[Other]", "; keep me", "key=value", "[mainwindow]"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
  }
  EXPECT_NE(text.find("BOARD=3"), std::string::npos) << text;
  EXPECT_EQ(text.find("BOARD=2"), std::string::npos) << text;
  EXPECT_NE(text.find("windowx=123"), std::string::npos) << text;
  EXPECT_EQ(text.find("WindowX"), std::string::npos) << "one key, not two: " << text;
}

// Whatever the reader does not understand stays where it was, line for line: text before
// the first section, lines without "=", comments, blank lines, spacing.
TEST_F(SettingsTest, EveryOtherLineIsKeptAsItWas) {
  // "Board=9" stands before any section and so belongs to none, which is why the board is 2. Sound
  // is found in the second [Game].
  const std::string before =
      "written by hand\nBoard=9\n\n[Game]\n  Board = 2  \nno equals sign here\r\n# hash\n"
      "[Scores]\nPLAYER1=Ann\n[Game]\nSound=YES\n\n[Other]\nx";
  WriteIni(before);
  GetBoard();
  GetSound();
  EXPECT_EQ(BoardID, 2);
  EXPECT_EQ(SoundOn, 1) << "a second section of the same name is read too";
  SetBoard(4);
  SetMusic(1);
  SetMainWindow();
  // The new board replaces just the value, and the spaces around it stay. Music had no line, so it
  // joins the first [Game], above the comment that closes it. The missing [MainWindow] goes at the
  // end, after the unfinished last line "x" has been given its line break and a blank line.
  EXPECT_EQ(IniText(),
            "written by hand\nBoard=9\n\n[Game]\n  Board = 4  \nno equals sign here\r\nMusic=YES\n# hash\n"
            "[Scores]\nPLAYER1=Ann\n[Game]\nSound=YES\n\n[Other]\nx\n\n[MainWindow]\nWindowX=123\nWindowY=-4\n");
}

// However large the file, a start reads it once and the close writes it once.
TEST_F(SettingsTest, AStartReadsTheFileOnceAndAnExitWritesItOnce) {
  WriteIni("[Game]\nBoard=3\n[Scores]\nPLAYER1=Ann\n");
  ReloadProfile();
  // The watch begins after the test has written the file, so that write is not counted.
  // Non-blocking mode makes the read fail once no events are left, which ends the loop in `count`.
  const int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // Three events tell the ways of access apart: opening the file, renaming another file onto its
  // name, and closing it after writing in place.
  ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  // Empties the queue, so each call reports what happened since the one before.
  auto count = [&] {
    std::map<std::string, int> seen;
    // The buffer is read as inotify_event records and must be aligned for them.
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
      for (char* p = buf; p < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        const std::string name = e->len > 0 ? e->name : "";
        if ((e->mask & IN_OPEN) && name == "WOPPLE.INI") ++seen["read"];
        if ((e->mask & IN_MOVED_TO) && name == "WOPPLE.INI") ++seen["replaced"];
        if ((e->mask & IN_CLOSE_WRITE) && name == "WOPPLE.INI") ++seen["written in place"];
        // Events vary in length: the name follows the fixed part and takes `len` bytes, so a step
        // of sizeof alone would land inside a name.
        p += sizeof(inotify_event) + e->len;
      }
    }
    return seen;
  };
  // Points InitINI at the test's folder for this one call; the nullptr afterwards takes the
  // setting back.
  UseProgramFolder((dir.string() + "/").c_str());
  InitINI();
  UseProgramFolder(nullptr);
  EXPECT_EQ(BoardID, 3);
  EXPECT_STREQ(HighScores[0].name, "Ann");
  EXPECT_EQ(count(), (std::map<std::string, int>{{"read", 1}}));
  SaveINI();
  // One rename and no open of WOPPLE.INI: the new text is written under another name and then
  // moved into place, and the save does not read the file again.
  EXPECT_EQ(count(), (std::map<std::string, int>{{"replaced", 1}}));
  SetSound(1);
  EXPECT_EQ(count(), (std::map<std::string, int>{{"replaced", 1}})) << "one change, one write";
  ::close(watch);
}

TEST_F(SettingsTest, AFileChangedOnDiskIsReadAgainBeforeTheNextWrite) {
  WriteIni("[Game]\nBoard=3\n");
  GetBoard();
  SetMusic(1);
  // Adds a section behind the program's back, after its content has been loaded. Writing from the
  // old copy in memory would wipe the section out.
  std::ofstream(dir / "WOPPLE.INI", std::ios::app) << "[Added]\nby=an editor\n";
  SetSound(1);
  const std::string text = IniText();
  EXPECT_NE(text.find("by=an editor"), std::string::npos) << text;
  EXPECT_NE(text.find("Music=YES"), std::string::npos) << text;
}

// A null value removes the key. "scale" finds "Scale", and the line goes together with its "\r\n".
// The read afterwards falls back to the given 7. Removing a key that is not there still returns 1
// and changes nothing.
TEST_F(SettingsTest, RemovingAKeyTakesOnlyItsLine) {
  WriteIni("# mine\n[MainWindow]\nWindowX=3\nScale=2\r\nWindowY=4\n");
  EXPECT_EQ(WritePrivateProfileString("MainWindow", "scale", nullptr, SettingsFilePath()), 1);
  EXPECT_EQ(IniText(), "# mine\n[MainWindow]\nWindowX=3\nWindowY=4\n");
  EXPECT_EQ(GetPrivateProfileInt("MainWindow", "Scale", 7, SettingsFilePath()), 7);
  EXPECT_EQ(WritePrivateProfileString("MainWindow", "Missing", nullptr, SettingsFilePath()), 1);
  EXPECT_EQ(IniText(), "# mine\n[MainWindow]\nWindowX=3\nWindowY=4\n");
}

// Written as it is, the value would put a "[Game]" line into the file and start a new section, so
// the call returns 0 and the name stays.
TEST_F(SettingsTest, AValueWithALineBreakIsNotWritten) {
  WriteIni("[Scores]\nPLAYER1=Ann\n");
  EXPECT_EQ(WritePrivateProfileString("Scores", "PLAYER1", "Bo\n[Game]", SettingsFilePath()), 0);
  EXPECT_EQ(IniText(), "[Scores]\nPLAYER1=Ann\n");
}

TEST_F(SettingsTest, AFileLargerThanAnySettingsIsLeftAlone) {
  WriteIni("[Game]\nBoard=3\n");
  // One byte more than 256 MiB. Extending the file leaves a hole, so the test needs hardly any
  // disk space.
  fs::resize_file(dir / "WOPPLE.INI", (std::uintmax_t{256} << 20) + 1);  // sparse
  ReloadProfile();
  GetBoard();
  EXPECT_EQ(BoardID, 1) << "the default";
  // A file that was not read must not be replaced either, as its content would be lost; the
  // unchanged size shows that it was left alone.
  EXPECT_EQ(WritePrivateProfileString("Game", "Board", "5", SettingsFilePath()), 0);
  EXPECT_EQ(fs::file_size(dir / "WOPPLE.INI"), (std::uintmax_t{256} << 20) + 1);
}

TEST_F(SettingsTest, AFailedWriteKeepsThePreviousFile) {
  WriteIni("[Game]\nBoard=2\n");
  {
    // The limit lasts to the end of this block, so the checks that follow run without it.
    const DiskLimit full(4);
    EXPECT_EQ(WritePrivateProfileString("Game", "Board", "5", SettingsFilePath()), 0);
  }
  EXPECT_EQ(IniText(), "[Game]\nBoard=2\n");
  // One entry in the folder means that the failed write also cleared away its half-written file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing left beside it";
}

// Three names of 60 letters make a path well over 180 characters, which must be kept whole in
// StartupPath.
TEST_F(SettingsTest, DeepFoldersStillHoldTheSettings) {
  const fs::path deep = dir / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c');
  fs::create_directories(deep);
  InstallIn(deep);
  EXPECT_EQ(std::string(StartupPath), deep.string() + "/");
  SetSound(1);
  GetSound();
  EXPECT_EQ(SoundOn, 1);
  EXPECT_TRUE(fs::exists(deep / "WOPPLE.INI"));
}

// The program folder does not exist, so nothing can be written there and the settings move to the
// user's config folder. That folder is not made by the test, so SetMusic has to create it.
TEST_F(SettingsTest, AnUnwritableFolderKeepsSettingsInTheUserConfig) {
  const fs::path config = dir / "config";
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before the variable is changed, because setenv may invalidate the pointer that getenv
  // gave.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  InstallIn(dir / "not-there");
  EXPECT_STREQ(SettingsFilePath(), (config / "wopple" / "WOPPLE.INI").c_str());
  SetMusic(1);
  EXPECT_TRUE(fs::exists(config / "wopple" / "WOPPLE.INI"));
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (old != nullptr) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

// Without a path to the program the file name stands alone and is looked up in the current folder.
// StartupPath is cleared first, because SetUp has already put the test's folder into it.
TEST_F(SettingsTest, NoExecutablePathMeansTheCurrentFolder) {
  StartupPath[0] = '\0';
  GetStartupPathFrom(nullptr);
  EXPECT_STREQ(StartupPath, "");
  EXPECT_STREQ(SettingsFilePath(), "WOPPLE.INI");
}

// Leading spaces and a sign are accepted, and reading ends at the first other character. The
// result wraps to 16 bits: 70000 - 65536 = 4464, and -40000 + 65536 = 25536.
TEST(SettingsAtoi, ReadsLikeTheClassicOne) {
  const std::pair<const char*, int16_t> cases[] = {{"42", 42}, {"  -5", -5},    {"+7x", 7},        {"abc", 0},
                                                   {"", 0},    {"70000", 4464}, {"-40000", 25536}, {"1 2", 1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ini::atoi(text), value) << text;
}

}  // namespace
