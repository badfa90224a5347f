/*
 * Drives one player object through its calls and checks both its own fields and the exact command
 * strings that reach the recording media layer. A play first closes whatever the player holds,
 * then sends open and play; a close sends stop and then close, and gives up when the stop fails.
 * The failure cases follow from that order: the code of a failed open, for one, is replaced in the
 * player by that of the stop sent after it, while the recorded commands keep the result of each
 * step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "mci/mci.h"

namespace {

using Texts = std::vector<std::string>;

class PlayerTest : public MediaTest {
 protected:
  std::string ErrorTextOf(uint32_t code) {
    char text[128];
    mciGetErrorString(code, text, 127);
    return text;
  }
  // Destroyed before the media layer, since the members of a derived class go before those of its
  // base, so its destructor can still send the stop and close of a device left open.
  MCI_OBJECT player;
};

TEST_F(PlayerTest, StartsIdleWithEmptyNames) {
  EXPECT_EQ(player.IsPlaying, 0);
  EXPECT_EQ(player.Error, 0u);
  EXPECT_STREQ(player.current, "");
  EXPECT_STREQ(player.last, "");
  EXPECT_STREQ(player.ErrorText, "");
}

TEST_F(PlayerTest, PlayOpensAndPlaysCloseStopsAndCloses) {
  const std::string a = File("A.WAV");
  const HWND w = FakeWindow(7);
  EXPECT_EQ(player.Play(w, a.c_str(), 0), 0u);
  EXPECT_EQ(player.IsPlaying, 1);
  EXPECT_EQ(player.current, a);
  EXPECT_EQ(player.Close(), 0u);
  EXPECT_EQ(player.IsPlaying, 0);
  EXPECT_EQ(player.last, a);
  EXPECT_EQ(player.current, a) << "the name stays until the next play";
  EXPECT_EQ(media.Texts(), (Texts{"open " + a, "play " + a, "stop " + a, "close " + a}));
  // Only "play" carries the window; no command asks for an answer.
  for (const RecordingMedia::Command& c : media.commands) {
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with "play".
    EXPECT_EQ(c.callback, c.text.rfind("play", 0) == 0 ? w : nullptr) << c.text;
    EXPECT_EQ(c.returnLength, 0u) << c.text;
  }
  EXPECT_TRUE(media.OpenDevices().empty());
}

TEST_F(PlayerTest, NotifyAddsTheWordToPlay) {
  const std::string s = File("SONG0.MID");
  EXPECT_EQ(player.Play(FakeWindow(7), s.c_str(), 1), 0u);
  EXPECT_EQ(media.Texts(), (Texts{"open " + s, "play " + s + " notify"}));
}

TEST_F(PlayerTest, CloseWhenIdleSendsNothingAndKeepsTheError) {
  // Values that no command has left here: if an idle call cleared or replaced the error, the
  // checks below would notice.
  player.Error = 77;
  std::strcpy(player.ErrorText, "earlier trouble");
  EXPECT_EQ(player.Close(), 0u);
  EXPECT_EQ(player.Stop(), 0u);
  EXPECT_EQ(player.Pause(), 0u);
  EXPECT_EQ(player.Error, 77u);
  EXPECT_STREQ(player.ErrorText, "earlier trouble");
  EXPECT_TRUE(media.commands.empty());
}

TEST_F(PlayerTest, AFailedOpenLeavesThePlayerOpenOnTheMissingFile) {
  const std::string missing = File("GONE.WAV"), a = File("A.WAV");
  // The clean-up close goes to a device that never opened: its stop fails, and that is the result.
  EXPECT_EQ(player.Play(nullptr, missing.c_str(), 0), MCIERR_DEVICE_NOT_OPEN);
  // The failed open skips the play and goes on to a close, whose stop fails too, so no close is
  // sent. The code of the stop replaces the file-not-found code, which survives in the recorded
  // command.
  EXPECT_EQ(media.Texts(), (Texts{"open " + missing, "stop " + missing}));
  EXPECT_EQ(media.commands[0].result, MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(player.IsPlaying, 1);
  EXPECT_EQ(player.current, missing);
  EXPECT_EQ(player.Error, MCIERR_DEVICE_NOT_OPEN);
  EXPECT_EQ(player.ErrorText, ErrorTextOf(MCIERR_DEVICE_NOT_OPEN));

  EXPECT_EQ(player.Close(), MCIERR_DEVICE_NOT_OPEN) << "later closes fail the same way";
  EXPECT_EQ(player.IsPlaying, 1);
  EXPECT_STREQ(player.last, "");

  const size_t before = media.commands.size();
  EXPECT_EQ(player.Play(nullptr, a.c_str(), 0), 0u) << "the next play goes ahead regardless";
  // The player still counts as open, so the play begins with a close; its stop fails and that
  // result is ignored.
  EXPECT_EQ(media.Texts(before), (Texts{"stop " + missing, "open " + a, "play " + a}));
  EXPECT_EQ(player.current, a);
  EXPECT_EQ(player.Error, 0u);
}

TEST_F(PlayerTest, AFailedStopKeepsTheDeviceOpen) {
  const std::string a = File("A.WAV");
  ASSERT_EQ(player.Play(nullptr, a.c_str(), 0), 0u);
  // The failure is used up by one stop, so the second close below gets through.
  media.FailNext("stop", MCIERR_CANNOT_PLAY);
  EXPECT_EQ(player.Close(), MCIERR_CANNOT_PLAY);
  EXPECT_EQ(player.IsPlaying, 1);
  EXPECT_EQ(player.ErrorText, ErrorTextOf(MCIERR_CANNOT_PLAY));
  EXPECT_EQ(player.Close(), 0u);
  EXPECT_STREQ(player.ErrorText, "") << "a successful stop empties the text";
}

TEST_F(PlayerTest, AFailedPlayIsReportedAndTheDeviceStaysOpen) {
  const std::string a = File("A.WAV");
  media.FailNext("play", MCIERR_CANNOT_PLAY);
  EXPECT_EQ(player.Play(nullptr, a.c_str(), 0), MCIERR_CANNOT_PLAY);
  EXPECT_EQ(player.IsPlaying, 1);
  EXPECT_EQ(media.OpenDevices(), Texts{a});
  EXPECT_EQ(player.Close(), 0u);
}

TEST_F(PlayerTest, TwoEffectsInARowCloseTheFirstBeforeOpeningTheSecond) {
  const std::string a = File("A.WAV"), b = File("B.WAV");
  ASSERT_EQ(player.Play(nullptr, a.c_str(), 0), 0u);
  ASSERT_EQ(player.Play(nullptr, b.c_str(), 0), 0u);
  EXPECT_EQ(media.Texts(), (Texts{"open " + a, "play " + a, "stop " + a, "close " + a, "open " + b, "play " + b}));
  EXPECT_EQ(media.OpenDevices(), Texts{b});
  EXPECT_EQ(player.last, a);
}

TEST_F(PlayerTest, ResumeDependsOnlyOnTheLengthOfTheName) {
  EXPECT_EQ(player.Resume(), 0u);
  // Four characters here and five below, the two sides of the limit.
  std::strcpy(player.current, "ab.c");
  EXPECT_EQ(player.Resume(), 0u);
  EXPECT_TRUE(media.commands.empty()) << "names under five characters send nothing";
  std::strcpy(player.current, "ab.cd");
  EXPECT_EQ(player.Resume(), MCIERR_DEVICE_NOT_OPEN) << "sent although the player is idle";
  EXPECT_EQ(media.Texts(), Texts{"resume ab.cd"});
  EXPECT_EQ(player.ErrorText, ErrorTextOf(MCIERR_DEVICE_NOT_OPEN));
}

TEST_F(PlayerTest, PauseAndResumeAnOpenDevice) {
  const std::string a = File("A.WAV");
  ASSERT_EQ(player.Play(nullptr, a.c_str(), 0), 0u);
  EXPECT_EQ(player.Pause(), 0u);
  EXPECT_TRUE(media.Playing().empty());
  EXPECT_EQ(player.Resume(), 0u);
  EXPECT_EQ(media.Playing(), Texts{a});
  // Counting from 2 skips the open and play that set the test up.
  EXPECT_EQ(media.Texts(2), (Texts{"pause " + a, "resume " + a}));
}

TEST_F(PlayerTest, RestartPlaysTheSameFileAgainWithTheNotice) {
  const std::string s = File("SONG1.MID");
  const HWND w = FakeWindow(9);
  ASSERT_EQ(player.Play(w, s.c_str(), 0), 0u);
  EXPECT_EQ(player.Restart(w), 0u);
  // The first play was sent without "notify"; the restart adds it regardless of that.
  EXPECT_EQ(media.Texts(2), (Texts{"stop " + s, "close " + s, "open " + s, "play " + s + " notify"}));
  EXPECT_EQ(player.current, s);
  EXPECT_EQ(media.commands.back().callback, w);
}

TEST_F(PlayerTest, GetInfoAsksWithA32CharacterBuffer) {
  const std::string a = File("A.WAV");
  ASSERT_EQ(player.Play(nullptr, a.c_str(), 0), 0u);
  char info[32];
  EXPECT_EQ(player.GetInfo(player.current, info), 0u);
  EXPECT_STREQ(info, "Wopple sound player");
  EXPECT_EQ(media.commands.back().text, "info " + a);
  EXPECT_EQ(media.commands.back().returnLength, 32u);
  // The name given, not the player's own state, picks the device: an unknown name fails although
  // A.WAV is open.
  EXPECT_EQ(player.GetInfo("nothing", info), MCIERR_DEVICE_NOT_OPEN);
}

TEST_F(PlayerTest, TheDestructorClosesAnOpenDevice) {
  const std::string a = File("A.WAV");
  {
    MCI_OBJECT local;
    ASSERT_EQ(local.Play(nullptr, a.c_str(), 0), 0u);
  }
  EXPECT_EQ(media.Texts(2), (Texts{"stop " + a, "close " + a}));
  { MCI_OBJECT idle; }
  // Open, play, stop and close of the first player make four.
  EXPECT_EQ(media.commands.size(), 4u) << "an idle player sends nothing";
}

}  // namespace
