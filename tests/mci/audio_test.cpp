// The real SDL_mixer backend on SDL's disk audio driver: what is mixed lands in a raw file,
// and sox measures it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mci/mci.h"

namespace {

constexpr double kBytesPerSecond = 44100.0 * 2 * 2;  // 16-bit stereo, as the layer opens it

std::vector<uintptr_t> codes;
void Record(HWND, unsigned msg, uintptr_t wParam, intptr_t) {
  if (msg == MM_MCINOTIFY) codes.push_back(wParam);
}

class DiskAudio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    raw = std::filesystem::temp_directory_path() / ("wopple-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ::unsetenv("SDL_SOUNDFONTS");
    std::snprintf(StartupPath, sizeof StartupPath, "%s/", WOPPLE_BIN_DIR);
    SoundOn = 1;
    MusicOn = 1;
    BoardID = 0;
    SetMciNotifyPoster(Record);
  }
  static void TearDownTestSuite() {
    SetMciNotifyPoster(nullptr);
    std::filesystem::remove(raw);
  }

  // Where the mixer has got to, in seconds of sound written.
  static double Position() {
    struct stat st {};
    return ::stat(raw.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / kBytesPerSecond : 0;
  }
  // The program's event pump, for a while: waits, and hands every wake-up to the layer.
  static void Pump(double seconds) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(end - now)) && event.type == MciWakeEventType())
        MciDispatchNotices();
    }
  }
  // Waits until a notice comes; the seconds it took, or -1.
  static double WaitForNotice(double limit) {
    const Uint64 start = SDL_GetTicks64();
    while (codes.empty() && SDL_GetTicks64() - start < limit * 1000) Pump(0.01);
    return codes.empty() ? -1 : (SDL_GetTicks64() - start) / 1000.0;
  }

  struct Level {
    double rms = -1;
    double peak = -1;
  };
  // sox's statistics of a stretch of the raw file.
  static Level Measure(double from, double to) {
    const std::string cmd = "sox -t raw -r 44100 -e signed -b 16 -c 2 -L '" + raw.string() + "' -n trim " +
                            std::to_string(from) + " " + std::to_string(to - from) + " stat 2>&1";
    Level level;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return level;
    char line[256];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      const std::string s = line;
      const size_t colon = s.find(':');
      if (colon == std::string::npos) continue;
      if (s.rfind("RMS     amplitude", 0) == 0) level.rms = std::atof(s.c_str() + colon + 1);
      if (s.rfind("Maximum amplitude", 0) == 0) level.peak = std::atof(s.c_str() + colon + 1);
    }
    ::pclose(p);
    return level;
  }

  static inline std::filesystem::path raw;
};

TEST_F(DiskAudio, EffectsAndSongsSoundAndCloseToSilence) {
  const HWND w = reinterpret_cast<HWND>(0x1);
  PlaySound(w, FX_DICEROLL);  // the dice rattle, 0.78 s
  ASSERT_EQ(Sound.Error, 0u) << Sound.ErrorText;
  const double effectAt = Position();
  Pump(1.0);
  PlayMusic(w, 0);
  ASSERT_EQ(Music.Error, 0u) << Music.ErrorText;
  const double songAt = Position();
  Pump(2.5);
  const double closedAt = Position();
  Sound.Close();
  Music.Close();
  Pump(1.0);
  const double end = Position();

  const Level effect = Measure(effectAt, effectAt + 0.6);
  const Level song = Measure(songAt + 0.2, closedAt);
  const Level after = Measure(closedAt + 0.15, end);
  std::printf("effect rms %.4f, song rms %.4f, after close peak %.5f\n", effect.rms, song.rms, after.peak);
  EXPECT_GT(effect.rms, 0.01) << "the dice are heard";
  EXPECT_GT(song.rms, 0.005) << "the song is heard";
  EXPECT_GE(after.peak, 0.0) << "sox measured the last stretch";
  EXPECT_LT(after.peak, 0.0005) << "nothing sounds after both players closed";
  ASSERT_GT(end - closedAt, 0.5) << "the mixer kept writing";
}

TEST_F(DiskAudio, ANotifiedEffectPostsItsNoticeFromTheAudioThread) {
  codes.clear();
  std::string name = std::string(StartupPath) + ".\\putdown0.wav";  // found without regard to case
  ASSERT_EQ(Sound.Play(reinterpret_cast<HWND>(0x1), name.c_str(), 1), 0u) << Sound.ErrorText;
  EXPECT_GT(WaitForNotice(3.0), 0) << "no notice";
  EXPECT_EQ(codes, std::vector<uintptr_t>{MCI_NOTIFY_SUCCESSFUL});
  Sound.Close();
}

// A song's notice comes when its notes end, not when the synthesizer lets go two seconds later.
TEST_F(DiskAudio, ASongsNoticeComesAtItsOwnLength) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("wopple-" + std::to_string(::getpid()) + ".mid");
  // 120 beats a minute, 96 ticks a beat: one note of two beats, one second.
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
                                 0x00, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  codes.clear();
  ASSERT_EQ(Music.Play(reinterpret_cast<HWND>(0x1), file.c_str(), 1), 0u) << Music.ErrorText;
  const double took = WaitForNotice(5.0);
  std::printf("notice after %.3f s\n", took);
  EXPECT_EQ(codes, std::vector<uintptr_t>{MCI_NOTIFY_SUCCESSFUL});
  EXPECT_GE(took, 0.95);
  EXPECT_LT(took, 2.5) << "the synthesizer itself would say so two seconds later";
  Music.Close();
  std::filesystem::remove(file);
}

TEST_F(DiskAudio, AfterShutdownEveryCommandFailsQuietly) {
  MciShutdown();
  PlaySound(nullptr, FX_DICEROLL);
  EXPECT_EQ(Sound.Error, MCIERR_DEVICE_NOT_OPEN);
  EXPECT_EQ(Sound.IsPlaying, 1);
  char text[128];
  mciGetErrorString(MCIERR_NO_AUDIO, text, sizeof text);
  std::string fresh = std::string(StartupPath) + ".\\BOO.WAV";
  EXPECT_EQ(mciSendString(("open " + fresh).c_str(), nullptr, 0, nullptr), MCIERR_NO_AUDIO);
}

}  // namespace
