// Measures the music loop on SDL's disk audio driver: how long a song takes to open (first
// and again) and to be heard, what its rendered samples hold in memory, and how much quiet
// the restart on the end-of-play notice leaves in the sound.
// Usage: wopple-music-loop SONG-NUMBER   (runs for the song's length plus a few seconds)
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mci/mci.h"

namespace {

constexpr double kFrameRate = 44100.0;
std::vector<uintptr_t> notices;
void Post(HWND, unsigned msg, uintptr_t wParam, intptr_t) {
  if (msg == MM_MCINOTIFY) notices.push_back(wParam);
}

std::string raw;
double Position() {
  struct stat st {};
  return ::stat(raw.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (kFrameRate * 4) : 0;
}

// Resident memory in megabytes.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Peak resident memory in megabytes.
double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

double Millis(Uint64 from) {
  return static_cast<double>(SDL_GetPerformanceCounter() - from) * 1000.0 / SDL_GetPerformanceFrequency();
}

}  // namespace

int main(int argc, char** argv) {
  const int song = argc > 1 ? std::atoi(argv[1]) : 0;
  raw = "/tmp/wopple-loop-" + std::to_string(::getpid()) + ".raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  std::snprintf(StartupPath, sizeof StartupPath, "%s/", WOPPLE_BIN_DIR);
  MusicOn = 1;
  SetMciNotifyPoster(Post);
  const HWND w = reinterpret_cast<HWND>(0x1);

  // Start the audio device first, so that the song's own cost is what is measured.
  const std::string effect = std::string(StartupPath) + "BOO.WAV";
  mciSendString(("open " + effect).c_str(), nullptr, 0, nullptr);
  mciSendString(("close " + effect).c_str(), nullptr, 0, nullptr);
  const double before = ResidentMb();
  Uint64 t = SDL_GetPerformanceCounter();
  PlayMusic(w, song);
  const double firstOpen = Millis(t);
  const double withSong = ResidentMb();
  t = SDL_GetPerformanceCounter();
  PlayMusic(w, song);
  const double againOpen = Millis(t);
  if (Music.Error != 0) {
    std::printf("no music: %s\n", Music.ErrorText);
    return 1;
  }
  const double startedAt = Position();
  double restartAt = -1;
  double renderedMb = -1;
  while (restartAt < 0 || Position() < restartAt + 2.0) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100) && event.type == MciWakeEventType()) MciDispatchNotices();
    for (uintptr_t code : notices) {
      if (code == MCI_NOTIFY_SUCCESSFUL && restartAt < 0) {
        restartAt = Position();
        renderedMb = ResidentMb() - before;
      }
      MusicNotify(w, code);
    }
    notices.clear();
    if (Position() - startedAt > 200) break;
  }
  const double peakMb = PeakMb();
  Music.Close();
  MciShutdown();

  std::vector<int16_t> s;
  {
    std::ifstream again(raw, std::ios::binary);
    again.seekg(0, std::ios::end);
    s.resize(static_cast<size_t>(again.tellg()) / 2);
    again.seekg(0);
    again.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
  }
  std::remove(raw.c_str());
  if (restartAt < 0) {
    std::printf("the song never ended\n");
    return 1;
  }
  size_t heard = static_cast<size_t>(startedAt * kFrameRate);
  while (2 * heard + 1 < s.size() && s[2 * heard] == 0 && s[2 * heard + 1] == 0) ++heard;
  // Loudness in 5 ms windows around the restart; the longest stretch below -50 dBFS.
  const size_t window = static_cast<size_t>(kFrameRate * 0.005);
  const size_t from = static_cast<size_t>((restartAt - 0.5) * kFrameRate),
               to = static_cast<size_t>((restartAt + 0.5) * kFrameRate);
  int quietRun = 0, longest = 0;
  double quietest = 1;
  for (size_t f = from; f + window <= to && (f + window) * 2 <= s.size(); f += window) {
    double sum = 0;
    for (size_t i = f; i < f + window; ++i) {
      const double l = s[2 * i] / 32768.0, r = s[2 * i + 1] / 32768.0;
      sum += (l * l + r * r) / 2;
    }
    const double rms = std::sqrt(sum / window);
    quietest = std::min(quietest, rms);
    quietRun = rms < 0.00316 ? quietRun + 1 : 0;
    longest = std::max(longest, quietRun);
  }
  std::printf(
      "song %d: first open %.1f ms (+%.1f MB resident), open again %.1f ms, first sound %.0f ms after the play\n", song,
      firstOpen, withSong - before, againOpen, (heard / kFrameRate - startedAt) * 1000);
  std::printf(
      "resident after the first pass, against before the song: +%.1f MB; peak resident %.1f MB (%.1f MB before the "
      "song)\n",
      renderedMb, peakMb, before);
  std::printf("notice after %.3f s of sound; quietest 5 ms around the restart: %.1f dBFS; longest quiet: %d ms\n",
              restartAt - startedAt, 20 * std::log10(std::max(quietest, 1e-6)), longest * 5);
  return 0;
}
