/*
 * Checks which files and commands the sound and music players ask of the media layer. The fixture
 * points StartupPath at the test's folder and hooks a yield counter; each test then calls
 * PlaySound, PlayMusic or MusicNotify and compares the recorded command texts. Because the
 * switches, the board number and both players are shared state, SetUp and TearDown put them back
 * around each test. The last test closes the circle, from the end of a song through the posted
 * notice to the restart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/scratch.h"
#include "fixture.h"
#include "mci/mci.h"

namespace {

using Texts = std::vector<std::string>;

int yields = 0;
void CountYield() { ++yields; }

// The source is a plain function without a parameter, so a test passes the next draw through this
// variable.
uint32_t scriptedDraw = 0;
uint32_t ScriptedSource() { return scriptedDraw; }

class SoundTest : public MediaTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the path below is built from its dir.
    MediaTest::SetUp();
    std::snprintf(StartupPath, sizeof StartupPath, "%s/", dir.string().c_str());
    SoundOn = 1;
    MusicOn = 1;
    BoardID = 0;
    yields = 0;
    SetMciYield(CountYield);
  }
  void TearDown() override {
    Sound.Close();
    Music.Close();
    // A player left open on a missing file cannot close: start it afresh for the next test.
    Sound.IsPlaying = 0;
    Music.IsPlaying = 0;
    SetMciYield(nullptr);
    SetRandomSource(nullptr);
    MediaTest::TearDown();
  }
  // The player puts ".\" between StartupPath and the file name, so with a folder /tmp/t the
  // expected name is "/tmp/t/.\BOO.WAV", mixed separators included.
  std::string Name(const std::string& file) const { return std::string(StartupPath) + ".\\" + file; }
  // The file the last open asked for.
  std::string Opened() const {
    // Searching from the back finds the latest open even after many effects; substr(5) then cuts
    // off "open ". Without an open the result is empty.
    for (auto it = media.commands.rbegin(); it != media.commands.rend(); ++it)
      if (it->text.rfind("open ", 0) == 0) return it->text.substr(5);
    return "";
  }
};

TEST_F(SoundTest, BoardEffectsCarryTheBoardNumber) {
  struct Case {
    int board;
    int fx;
    const char* file;
  } cases[] = {
      {0, FX_PICKUP, "PICKUP0.WAV"},    {0, FX_PUTDOWN, "PUTDOWN0.WAV"},  {0, FX_CAPTURE, "CAPTURE0.WAV"},
      {0, FX_CANCEL, "CANCEL0.WAV"},    {0, FX_SCORE, "SCORE0.WAV"},      {6, FX_PICKUP, "PICKUP6.WAV"},
      {6, FX_PUTDOWN, "PUTDOWN6.WAV"},  {6, FX_CAPTURE, "CAPTURE6.WAV"},  {6, FX_CANCEL, "CANCEL6.WAV"},
      {6, FX_SCORE, "SCORE6.WAV"},      {6, FX_GIVEDICE, "GIVEDICE.WAV"}, {6, FX_DICEROLL, "DICEROLL.WAV"},
      {6, FX_DICECLAY, "DICECLAY.WAV"}, {6, FX_BOO, "BOO.WAV"},           {0, FX_BOO, "BOO.WAV"},
  };
  for (const Case& c : cases) {
    BoardID = static_cast<int16_t>(c.board);
    PlaySound(FakeWindow(1), c.fx);
    EXPECT_EQ(Opened(), Name(c.file)) << "board " << c.board << " effect " << c.fx;
    EXPECT_STREQ(tmpStr, Name(c.file).c_str());
    EXPECT_STREQ(Sound.current, Name(c.file).c_str());
  }
  // One yield for each PlaySound call, 15 in all here.
  EXPECT_EQ(yields, static_cast<int>(std::size(cases)));
  EXPECT_EQ(Music.IsPlaying, 0) << "effects never touch the music player";
}

TEST_F(SoundTest, TheWinEffectIsChosenAtRandomNeverByBoard) {
  BoardID = 6;
  std::vector<std::string> names;
  for (uint32_t draw : {0u, 1u, 2u, 3u}) {
    scriptedDraw = draw;
    SetRandomSource(ScriptedSource);
    PlaySound(nullptr, FX_WIN);
    names.push_back(Opened());
  }
  // Even draws give WIN0 and odd ones WIN1. If the board number leaked into the name, board 6
  // would show up as WIN6.
  EXPECT_EQ(names, (Texts{Name("WIN0.WAV"), Name("WIN1.WAV"), Name("WIN0.WAV"), Name("WIN1.WAV")}));
}

TEST_F(SoundTest, EffectsPlayWithoutANoticeAndCutEachOtherOff) {
  std::ofstream(dir / "DICEROLL.WAV") << "x";
  std::ofstream(dir / "PUTDOWN0.WAV") << "x";
  PlaySound(FakeWindow(3), FX_DICEROLL);
  PlaySound(FakeWindow(3), FX_PUTDOWN);
  const std::string roll = Name("DICEROLL.WAV"), put = Name("PUTDOWN0.WAV");
  // Both effects share one player, so the second must stop and close the first before its own
  // open. No play command ends in "notify".
  EXPECT_EQ(media.Texts(),
            (Texts{"open " + roll, "play " + roll, "stop " + roll, "close " + roll, "open " + put, "play " + put}));
  EXPECT_EQ(media.Playing(), Texts{put});
}

TEST_F(SoundTest, SoundOffTouchesNothing) {
  SoundOn = 0;
  std::strcpy(tmpStr, "untouched");
  // A copy of the text, so that a later change of Sound.current would show.
  const std::string current = Sound.current;
  for (int fx = 0; fx < 10; ++fx) PlaySound(FakeWindow(1), fx);
  EXPECT_STREQ(tmpStr, "untouched");
  EXPECT_TRUE(media.commands.empty());
  EXPECT_EQ(Sound.IsPlaying, 0);
  EXPECT_EQ(Sound.current, current);
  EXPECT_EQ(yields, 0);
}

TEST_F(SoundTest, AStartupPathOfDotBackslashDoublesIt) {
  std::strcpy(StartupPath, ".\\");
  PlaySound(nullptr, FX_BOO);
  EXPECT_EQ(Opened(), ".\\.\\BOO.WAV");
}

TEST_F(SoundTest, PlayMusicStartsTheThemeSongWithTheNotice) {
  const HWND w = FakeWindow(5);
  PlayMusic(w, 1);
  const std::string song = Name("SONG1.MID");
  EXPECT_EQ(media.Texts(), (Texts{"open " + song, "play " + song + " notify"}));
  EXPECT_EQ(media.commands.back().callback, w);
  EXPECT_EQ(yields, 1);
  // The same song again starts it from the beginning.
  PlayMusic(w, 1);
  // Texts(2) skips the open and play of the first call.
  EXPECT_EQ(media.Texts(2), (Texts{"stop " + song, "close " + song, "open " + song, "play " + song + " notify"}));
  // The played path has "/./" where the command had "/.\". The replace swaps the one slash after
  // the folder: /tmp/t/SONG1.MID becomes /tmp/t/./SONG1.MID.
  EXPECT_EQ(media.played, (Texts{File("SONG1.MID").replace(dir.string().size(), 1, "/./"),
                                 File("SONG1.MID").replace(dir.string().size(), 1, "/./")}));
}

TEST_F(SoundTest, NoMusicWhenSwitchedOffOrForANegativeSong) {
  MusicOn = 0;
  PlayMusic(nullptr, 0);
  // Music is on again before the second call, so only the negative number can be what refuses it.
  MusicOn = 1;
  PlayMusic(nullptr, -1);
  EXPECT_TRUE(media.commands.empty());
  EXPECT_EQ(yields, 0);
}

// What the main window does with the notice.
TEST_F(SoundTest, OnlyASuccessfulEndWhileMusicIsOpenRestartsTheSong) {
  const HWND w = FakeWindow(5);
  const std::string song = Name("SONG0.MID");
  struct Case {
    uintptr_t code;
    bool closedFirst;
    bool restarts;
  } cases[] = {
      {MCI_NOTIFY_SUCCESSFUL, false, true}, {MCI_NOTIFY_SUPERSEDED, false, false}, {MCI_NOTIFY_ABORTED, false, false},
      {MCI_NOTIFY_FAILURE, false, false},   {MCI_NOTIFY_SUCCESSFUL, true, false},
  };
  for (const Case& c : cases) {
    PlayMusic(w, 0);
    if (c.closedFirst) Music.Close();
    // Counted after PlayMusic and the optional Close, so their commands are left out and only
    // those of MusicNotify are compared.
    const size_t before = media.commands.size();
    MusicNotify(w, c.code);
    const Texts restart = {"stop " + song, "close " + song, "open " + song, "play " + song + " notify"};
    EXPECT_EQ(media.Texts(before), c.restarts ? restart : Texts())
        << "code " << c.code << (c.closedFirst ? " after Close" : "");
  }
}

// The whole loop: the song ends, the layer posts the notice, the window restarts the song.
TEST_F(SoundTest, TheSongLoopsOnItsOwnNotice) {
  const HWND w = FakeWindow(5);
  const std::string song = Name("SONG0.MID");
  PlayMusic(w, 0);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(media.EndPlay(song));
    MciDispatchNotices();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, w);
    EXPECT_EQ(posted[0].msg, MM_MCINOTIFY);
    // Copied before the clear, which would leave a reference to posted[0] dangling.
    const Notice n = posted[0];
    posted.clear();
    MusicNotify(n.hwnd, n.code);
  }
  // One start and three restarts.
  EXPECT_EQ(media.played.size(), 4u);
  EXPECT_EQ(media.Playing(), Texts{song});
  // Closing the music answers its pending notice with "aborted", which restarts nothing.
  Music.Close();
  // The last round emptied the list, so this one notice comes from Close.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, MCI_NOTIFY_ABORTED);
  MusicNotify(posted[0].hwnd, posted[0].code);
  EXPECT_TRUE(media.Playing().empty());
}

}  // namespace
