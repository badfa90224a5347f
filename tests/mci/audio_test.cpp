// The real SDL_mixer backend on SDL's disk audio driver: what is mixed lands in a raw file,
// and sox measures it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/themes.h"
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

// Every later theme's five board effects and its song, played as the game plays them.
TEST_F(DiskAudio, EachThemesEffectsAndSongAreHeard) {
  const HWND w = reinterpret_cast<HWND>(0x1);
  for (int16_t theme = 2; theme < kBoardCount; ++theme) {
    BoardID = theme;
    for (int fx = 3; fx <= 7; ++fx) {
      PlaySound(w, fx);
      ASSERT_EQ(Sound.Error, 0u) << "theme " << theme << " effect " << fx << ": " << Sound.ErrorText;
      const double at = Position();
      Pump(0.3);
      const Level heard = Measure(at, at + 0.25);
      std::printf("theme %d effect %d rms %.4f\n", theme, fx, heard.rms);
      EXPECT_GT(heard.rms, 0.02) << "theme " << theme << " effect " << fx;
    }
    Sound.Close();
    PlayMusic(w, theme);
    ASSERT_EQ(Music.Error, 0u) << "song " << theme << ": " << Music.ErrorText;
    const double at = Position();
    Pump(1.2);
    EXPECT_GT(Measure(at + 0.3, Position()).rms, 0.005) << "song " << theme;
    Music.Close();
    Pump(0.3);  // the synthesizer's last fraction of a second, before the next theme's effects
  }
  BoardID = 0;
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
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("wopple-" + std::to_string(::getpid()) + ".mid");
  // 120 beats a minute, 96 ticks a beat: one note of two beats, one second.
  const unsigned char bytes[] = {'M', 'T', 'h',  'd',  0,    0,   0, 6,    0,    0,    0,    1,
                                 0,   96,  'M',  'T',  'r',  'k', 0, 0,    0,    13,   0x00, 0x90,
                                 60,  100, 0x81, 0x40, 0x80, 60,  0, 0x00, 0xFF, 0x2F, 0x00};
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

// Loudness of the raw file in 5 ms windows from `from` to `to` seconds: the longest run of
// windows below -50 dBFS, in milliseconds.
static int LongestQuietMs(const std::filesystem::path& raw, double from, double to) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<int16_t> s;
  in.seekg(0, std::ios::end);
  s.resize(static_cast<size_t>(in.tellg()) / 2);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
  const size_t window = 220;
  int run = 0, longest = 0;
  for (size_t f = static_cast<size_t>(from * 44100);
       f + window <= static_cast<size_t>(to * 44100) && (f + window) * 2 <= s.size(); f += window) {
    double sum = 0;
    for (size_t i = 2 * f; i < 2 * (f + window); ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    run = std::sqrt(sum / (2 * window)) < 0.00316 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest * 5;
}

// One second at 120 beats a minute: an organ chord held from the first tick to the last.
static std::filesystem::path WriteHeldSong() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("wopple-held-" + std::to_string(::getpid()) + ".mid");
  const unsigned char bytes[] = {'M',  'T', 'h', 'd',  0,    0,    0,  6, 0,    0,    0,    1,   0,
                                 96,   'M', 'T', 'r',  'k',  0,    0,  0, 16,   0x00, 0xC0, 19,  0x00,
                                 0x90, 60,  100, 0x81, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  return file;
}

// The main window's part, on a busy main thread: every notice goes to MusicNotify, which
// restarts the song, 150 ms after it came. The sound position of each success is noted.
static std::vector<double> PlayRestartingFor(double seconds, double (*position)()) {
  std::vector<double> ends;
  std::vector<std::pair<Uint64, uintptr_t>> due;
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
  while (SDL_GetTicks64() < end) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 5) && event.type == MciWakeEventType()) MciDispatchNotices();
    for (uintptr_t code : codes) {
      if (code == MCI_NOTIFY_SUCCESSFUL) ends.push_back(position());
      due.emplace_back(SDL_GetTicks64() + 150, code);
    }
    codes.clear();
    while (!due.empty() && due.front().first <= SDL_GetTicks64()) {
      MusicNotify(reinterpret_cast<HWND>(0x1), due.front().second);
      due.erase(due.begin());
    }
  }
  return ends;
}

// The song is synthesised once and looped as samples: its notice comes once a pass, however
// late the restart on it comes, which carries on without a break in the sound; a close after
// the notice silences it within a moment.
TEST_F(DiskAudio, ARenderedSongLoopsWithoutAGapAndRestartsOnEachNotice) {
  const std::filesystem::path file = WriteHeldSong();
  codes.clear();
  ASSERT_EQ(Music.Play(reinterpret_cast<HWND>(0x1), file.c_str(), 1), 0u) << Music.ErrorText;
  const double startedAt = Position();
  const std::vector<double> ends = PlayRestartingFor(3.6, Position);
  ASSERT_GE(ends.size(), 3u) << "a notice for each pass";
  for (size_t i = 1; i < ends.size(); ++i) EXPECT_NEAR(ends[i] - ends[i - 1], 1.0, 0.05) << "pass " << i;
  EXPECT_EQ(Music.IsPlaying, 1);
  const int quiet = LongestQuietMs(raw, ends[0] - 0.5, ends.back() + 0.3);
  std::printf("notices at %.3f s and every %.3f s; longest quiet across the restarts %d ms\n", ends[0] - startedAt,
              (ends.back() - ends[0]) / static_cast<double>(ends.size() - 1), quiet);
  EXPECT_EQ(quiet, 0) << "the restart leaves a gap";

  // Closed on its notice instead of restarted: silent soon after.
  codes.clear();
  while (WaitForNotice(2.0) > 0 && codes.back() != MCI_NOTIFY_SUCCESSFUL) codes.clear();
  ASSERT_FALSE(codes.empty());
  Music.Close();
  const double closedAt = Position();
  Pump(1.0);
  const Level after = Measure(closedAt + 0.4, Position());
  EXPECT_GE(after.peak, 0.0);
  EXPECT_LT(after.peak, 0.0005) << "the song ran on after its close";
  std::filesystem::remove(file);
}

// A song played without the notice is not restarted, so it stops at its end.
TEST_F(DiskAudio, ASongWithoutItsNoticeEndsAtItsEnd) {
  const std::filesystem::path file = WriteHeldSong();
  ASSERT_EQ(mciSendString(("open " + file.string()).c_str(), nullptr, 0, nullptr), 0u);
  ASSERT_EQ(mciSendString(("play " + file.string()).c_str(), nullptr, 0, nullptr), 0u);
  const double startedAt = Position();
  Pump(2.6);
  const Level song = Measure(startedAt + 0.3, startedAt + 0.9);
  const Level later = Measure(startedAt + 2.2, Position());
  EXPECT_GT(song.rms, 0.005) << "the song is heard";
  EXPECT_GE(later.peak, 0.0);
  EXPECT_LT(later.peak, 0.0005) << "the song went round again";
  EXPECT_EQ(mciSendString(("close " + file.string()).c_str(), nullptr, 0, nullptr), 0u);
  std::filesystem::remove(file);
}

// Switched off while it is still being synthesised: the next play renders it again and is heard.
TEST_F(DiskAudio, ASongClosedWhileRenderingPlaysWhenOpenedAgain) {
  const HWND w = reinterpret_cast<HWND>(0x1);
  PlayMusic(w, 1);
  ASSERT_EQ(Music.Error, 0u) << Music.ErrorText;
  Music.Close();
  PlayMusic(w, 1);
  ASSERT_EQ(Music.Error, 0u) << Music.ErrorText;
  const double songAt = Position();
  Pump(1.5);
  const Level song = Measure(songAt + 0.5, Position());
  EXPECT_GT(song.rms, 0.005) << "the song is heard";
  Music.Close();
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
