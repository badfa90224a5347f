// Any bytes as what the other side of a network game sends, one message a line, and as a
// game's record: no crash, a message read is written back the one way it was read, and
// the board keeps its twelve stones a side.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol.h"
#include "net/record.h"
#include "net/session.h"

namespace {

void CheckStones(const MATCH& m) {
  for (int p = 0; p < 2; ++p) {
    int stones = m.save.score[p];
    for (const auto& lane : m.save.squares) {
      for (const SQUARE_DATA& sq : lane) stones += sq.stones[p];
    }
    if (stones != kStonesPerSide) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= input.size()) {
    const size_t end = input.find('\n', start);
    lines.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  net::SessionConfig config;
  config.seed.fill(1);
  config.forfeitMs = 1000;
  config.chainLength = 16;
  net::Session session(config, 0);
  uint64_t now = 0;
  for (const std::string& line : lines) {
    if (const auto m = net::ParseMessage(line); m && net::FormatMessage(*m) != line) std::abort();
    session.Receive(line, now += 100, nullptr);
    session.Tick(now);
    if (session.MyTurnToRoll()) session.Roll(now);
    session.TakeOutgoing();
    CheckStones(session.Game().Match());
  }
  net::VerifyRecord(lines);
  return 0;
}
