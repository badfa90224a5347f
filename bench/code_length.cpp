// Not a benchmark of speed: the length of the game code over seeded computer games, as
// wopple-cli simulate plays them (both sides the computer, personalities drawn).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/code.h"
#include "game/turns.h"
#include "tests/game/recorded.h"

int main(int argc, char** argv) {
  const long games = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  std::vector<size_t> lengths;
  std::vector<size_t> turns;
  double encodeSeconds = 0, decodeSeconds = 0;
  for (long i = 0; i < games; ++i) {
    // Seeds run from 1 to `games`, so a repeated run measures the same games. Recording happens
    // before the first clock reading and is not timed.
    const Recorded game = RecordGame(static_cast<uint32_t>(i + 1));
    const auto t0 = std::chrono::steady_clock::now();
    const std::string code = EncodeGameCode(game.start, game.plays);
    const auto t1 = std::chrono::steady_clock::now();
    DECODED_GAME back;
    std::string error;
    // A code that is empty or that the decoder refuses stops the whole run, so the printed figures
    // cover only games whose code could be read back.
    if (code.empty() || !DecodeGameCode(code, back, error)) {
      std::fprintf(stderr, "game %ld: %s\n", i, error.c_str());
      return 1;
    }
    const auto t2 = std::chrono::steady_clock::now();
    encodeSeconds += std::chrono::duration<double>(t1 - t0).count();
    decodeSeconds += std::chrono::duration<double>(t2 - t1).count();
    lengths.push_back(code.size());
    turns.push_back(static_cast<size_t>(game.after.back().turn));
  }
  // The two lists are sorted independently; from here on, the same index no longer means the same
  // game.
  std::sort(lengths.begin(), lengths.end());
  std::sort(turns.begin(), turns.end());
  const size_t n = lengths.size();
  // With 10000 games the median is element 5000 and the 90th percentile element 9000, counted from
  // 0 in the sorted list.
  std::printf("games %zu\ncode_length_median %zu\ncode_length_p90 %zu\ncode_length_longest %zu\n", n, lengths[n / 2],
              lengths[n * 9 / 10], lengths.back());
  std::printf("code_length_shortest %zu\nturns_median %zu\nturns_longest %zu\n", lengths.front(), turns[n / 2],
              turns.back());
  // Means of the summed seconds, times 1000 for milliseconds.
  std::printf("encode_ms_mean %.3f\ndecode_ms_mean %.3f\n", 1000 * encodeSeconds / static_cast<double>(n),
              1000 * decodeSeconds / static_cast<double>(n));
  return 0;
}
