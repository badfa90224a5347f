// Any text as a game code, and any bytes sealed as one (so that the parser behind the
// check is reached): refused with a message, or a game whose steps the rules all allow,
// which encodes back to a code of the same game.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/code.h"

namespace {

void Check(std::string_view code) {
  DECODED_GAME game;
  std::string error;
  if (!DecodeGameCode(code, game, error)) {
    if (error.empty()) std::abort();
    return;
  }
  MATCH m = game.start;
  for (const PLAY& play : game.plays) {
    if (!ReplayPlay(m, play)) std::abort();
  }
  if (std::memcmp(&m.save, &game.end.save, sizeof m.save) != 0) std::abort();
  const std::string again = EncodeGameCode(game.start, game.plays);
  DECODED_GAME back;
  if (again.empty() || !DecodeGameCode(again, back, error)) std::abort();
  if (std::memcmp(&back.end.save, &game.end.save, sizeof m.save) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<uint8_t> body(data, data + size);
  if (!body.empty()) {
    body[0] = kGameCodeVersion;
    Check(SealGameCode(body));
  }
  return 0;
}
