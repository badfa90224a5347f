// The text record of a game: a fixed game reads as the stored file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/code.h"
#include "game/recordtext.h"
#include "tests/game/recorded.h"

namespace {

TEST(RecordTextTest, AFixedGameReadsAsTheStoredRecord) {
  Recorded game = RecordGame(20261229);
  // A person with a name of their own against the computer, and one lost double.
  game.start.save.ptype[0] = PTYPE_HUMAN;
  std::memcpy(game.start.save.names[0], "Ann \"A\"", 8);
  RECORD_TAGS tags;
  tags.date = "2026-12-29 21:30";
  tags.code = EncodeGameCode(game.start, game.plays);
  ASSERT_FALSE(tags.code.empty());
  const std::string text = GameRecordText(game.start, game.plays, tags);

  std::ifstream in(WOPPLE_RECORD_TEXT, std::ios::binary);
  const std::string stored{std::istreambuf_iterator<char>(in), {}};
  if (text != stored) {
    const std::string path = testing::TempDir() + "record.txt";
    std::ofstream(path, std::ios::binary) << text;
    FAIL() << "the record differs from " << WOPPLE_RECORD_TEXT << "; this run's is in " << path;
  }
}

}  // namespace
