// Not a benchmark of speed: the time to write one game to the history, each in its own
// transaction as the game writes it, and the file's size after them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/code.h"
#include "history/history.h"
#include "tests/game/recorded.h"

int main(int argc, char** argv) {
  const long games = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  // The process number in the name keeps runs at the same time from sharing a file.
  const std::string path = dir + "/wopple-history-bench-" + std::to_string(::getpid()) + ".db";
  History h;
  std::string error;
  if (!h.Open(path, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<double> ms;
  for (long i = 0; i < games; ++i) {
    // Seeds cycle from 1 to 1000: game 999 uses seed 1000 and game 1000 starts again at 1. Later
    // games repeat earlier ones but are still added as entries of their own.
    const Recorded r = RecordGame(static_cast<uint32_t>(i % 1000 + 1));
    HISTORY_GAME g;
    g.played = HistoryNow();
    g.sides[0] = {"Player #1", 1, r.start.save.personality[0], r.after.back().score[0]};
    g.sides[1] = {"Player #2", 1, r.start.save.personality[1], r.after.back().score[1]};
    // Relies on the recorded game being finished: if side 0 has not passed 11, side 1 is taken as
    // the winner.
    g.winner = r.after.back().score[0] > 11 ? 0 : 1;
    g.turns = r.after.back().turn;
    g.code = EncodeGameCode(r.start, r.plays);
    // The game is played and encoded before this point, so the time covers only the write to the
    // history.
    const auto t0 = std::chrono::steady_clock::now();
    if (!h.Add(g, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  h.Close();
  std::sort(ms.begin(), ms.end());
  // With 10000 writes the median is element 5000 and the 99th percentile element 9900 of the
  // sorted times. The size is read after Close and before the file is removed.
  std::printf("games %zu\nwrite_ms_median %.2f\nwrite_ms_p99 %.2f\nwrite_ms_longest %.2f\nfile_bytes %ju\n", ms.size(),
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
              static_cast<uintmax_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
  return 0;
}
