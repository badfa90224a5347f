// A machine without a sound device: the mixer cannot open one, the game goes on in silence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mci/mci.h"

namespace {

// SDL reads the driver variable when its audio starts, so it has to be set before the first sound
// of the process; a device opened earlier would defeat the test.
TEST(NoAudioDevice, EveryCommandFailsQuietlyWithACode) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::snprintf(StartupPath, sizeof StartupPath, "%s/", WOPPLE_BIN_DIR);
  SoundOn = 1;
  MusicOn = 1;
  BoardID = 1;
  PlaySound(nullptr, FX_PUTDOWN);
  EXPECT_EQ(Sound.Error, MCIERR_DEVICE_NOT_OPEN) << "the clean-up close of the failed open";
  // The stop of that close failed, so the player still counts as open.
  EXPECT_EQ(Sound.IsPlaying, 1);
  PlayMusic(nullptr, 1);
  EXPECT_EQ(Music.Error, MCIERR_DEVICE_NOT_OPEN);
  const std::string song = std::string(StartupPath) + ".\\SONG1.MID";
  // Sent directly, without a player's clean-up after it, the open shows its own code.
  EXPECT_EQ(mciSendString(("open " + song).c_str(), nullptr, 0, nullptr), MCIERR_NO_AUDIO);
  EXPECT_EQ(mciSendString(("open " + song).c_str(), nullptr, 0, nullptr), MCIERR_NO_AUDIO) << "and stays so";
  EXPECT_EQ(Music.Close(), MCIERR_DEVICE_NOT_OPEN);
  MciDispatchNotices();
  EXPECT_EQ(MciWakeEventType(), 0u);
}

}  // namespace
