// Not a benchmark of speed: the handling of the New Game box's OK, the whole program on the
// headless desktop with the real mixer (SDL's dummy audio driver, FluidSynth, the soundfont).
// Each run is a fresh process, as the first New Game of a session is; runs alternate music
// on (the game) and music off (the same handling without the song: its floor).
// Prints, per case, medians of: wall time of the OK's handling, processor time of the
// program's thread during it, and of the whole process during it (other threads included).
// Usage: wopple-bench-newgame [RUNS]
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "ini/ini.h"
#include "mci/mci.h"
#include "platform/headless/desktop.h"
#include "platform/platform.h"
#include "shell/main.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
  double wallMs, threadMs, processMs;
};

double Ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ProcessMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

clockid_t programClock;

Figures OneRun(bool music) {
  const fs::path folder = fs::temp_directory_path() / ("wopple-newgame-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(WOPPLE_BIN)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".WAV" || ext == ".MID") fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  std::ofstream(folder / "WOPPLE.INI") << "[Game]\nBoard=1\nMusic=" << (music ? "YES" : "NO") << "\nSound=YES\n";
  UseProgramFolder((folder.string() + "/").c_str());
  Figures f{};
  {
    HeadlessDesktop desk{1280, 1024, 1};
    desk.start([](HINSTANCE instance, HINSTANCE previous) {
      pthread_getcpuclockid(pthread_self(), &programClock);
      return WINMAIN(instance, previous, "", SW_SHOWNORMAL);
    });
    desk.press(VK_RETURN);  // About: OK
    const double wall = Ms(CLOCK_MONOTONIC), thread = Ms(programClock), process = ProcessMs();
    desk.press(VK_RETURN);  // New Game: OK
    f = {Ms(CLOCK_MONOTONIC) - wall, Ms(programClock) - thread, ProcessMs() - process};
    if (music && (Music.IsPlaying != 1 || Music.Error != 0))
      std::fprintf(stderr, "the song did not start: %s\n", Music.ErrorText);
    PostMessage(hwndMain, WM_CLOSE, 0, 0);
    desk.runUntilIdle();
  }
  fs::remove_all(folder);
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<Figures> got[2];
  for (int run = 0; run < runs; ++run) {
    for (int music = 1; music >= 0; --music) {
      int fds[2];
      if (::pipe(fds) != 0) return 1;
      const pid_t pid = ::fork();
      if (pid == 0) {
        const Figures f = OneRun(music == 1);
        const ssize_t w = ::write(fds[1], &f, sizeof f);
        ::_exit(w == static_cast<ssize_t>(sizeof f) ? 0 : 1);
      }
      ::close(fds[1]);
      Figures f{};
      const bool ok = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
      ::close(fds[0]);
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (!ok) return 1;
      got[music].push_back(f);
    }
  }
  for (int music = 1; music >= 0; --music) {
    std::vector<double> wall, thread, process;
    for (const Figures& f : got[music]) {
      wall.push_back(f.wallMs);
      thread.push_back(f.threadMs);
      process.push_back(f.processMs);
    }
    std::printf("%s: wall %.1f ms, program thread %.1f ms, process %.1f ms (medians of %d)\n",
                music ? "music on " : "music off", Median(wall), Median(thread), Median(process), runs);
  }
  return 0;
}
