// The game code: a whole game in a short text, rebuilt exactly, and refused when it is
// damaged, cut short, newer, or names a step the rules do not allow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "game/code.h"
#include "game/moves.h"
#include "game/turns.h"
#include "tests/game/recorded.h"

namespace {

bool SameRecord(const GAME_DATA& a, const GAME_DATA& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A move from the home pool is kept as lane 0, where the pool is lifted from.
PLAY Normal(PLAY p, int16_t player) {
  if (p.kind == PLAY_MOVE && p.b == HomeRow(player)) p.a = 0;
  if (p.kind != PLAY_MOVE) p.c = p.d = 0;
  if (p.kind == PLAY_PASS) p.a = p.b = 0;
  return p;
}

bool SamePlay(const PLAY& a, const PLAY& b) {
  return a.kind == b.kind && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

// Starts of every kind a window can begin from: the sides' types, own names (with bytes
// after the terminator, as an edit box leaves them), a tournament's later game, a header
// of another case, and a position loaded in the middle of a game.
MATCH VariedStart(uint32_t seed) {
  MATCH m = ComputerGame(seed);
  GAME_DATA& g = m.save;
  g.ptype[0] = static_cast<PLAYER_TYPES>(seed % 3);
  g.ptype[1] = static_cast<PLAYER_TYPES>((seed / 3) % 3);
  if (seed % 5 == 1) std::snprintf(g.names[0], sizeof g.names[0], "Ann %u", seed % 1000);
  if (seed % 7 == 2) std::memcpy(g.names[1], "Bo\0old name", 12);
  if (seed % 4 == 3) {
    g.tournament = 1;
    g.games[0] = static_cast<int16_t>(seed % 2);
    g.games[1] = static_cast<int16_t>(seed % 3 == 0 ? 1 : 0);
  }
  if (seed % 11 == 4) g.header[0] = 'w';
  if (seed % 13 == 5) {
    const Recorded part = RecordFrom(m, 20);
    m = MATCH{};
    m.save = part.after.back();
  }
  return m;
}

TEST(GameCodeTest, TenThousandGamesComeBackExactly) {
  for (uint32_t seed = 0; seed < 10000; ++seed) {
    const MATCH start = VariedStart(seed);
    // Some games are left unfinished, at any step.
    const Recorded game = RecordFrom(start, seed % 17 == 6 ? static_cast<int>(seed % 40) : 5000);
    const std::string code = EncodeGameCode(game.start, game.plays);
    ASSERT_FALSE(code.empty()) << "seed " << seed;
    ASSERT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    DECODED_GAME back;
    std::string error;
    ASSERT_TRUE(DecodeGameCode(code, back, error)) << "seed " << seed << ": " << error;
    ASSERT_TRUE(SameRecord(back.start.save, game.start.save)) << "seed " << seed;
    ASSERT_EQ(back.plays.size(), game.plays.size()) << "seed " << seed;
    const GAME_DATA& last = game.plays.empty() ? game.start.save : game.after.back();
    ASSERT_TRUE(SameRecord(back.end.save, last)) << "seed " << seed;
    for (size_t i = 0; i < game.plays.size(); ++i) {
      const int16_t side = i == 0 ? game.start.save.player : game.after[i - 1].player;
      ASSERT_TRUE(SamePlay(back.plays[i], Normal(game.plays[i], side))) << "seed " << seed << " step " << i;
    }
    ASSERT_EQ(EncodeGameCode(back.start, back.plays), code) << "seed " << seed;
  }
}

// The list of legal steps is exactly what the rules accept: every step in it is played,
// every move outside it is refused.
TEST(GameCodeTest, TheLegalStepsAreExactlyTheMovesTheRulesAccept) {
  const Recorded game = RecordGame(77);
  for (size_t k = 0; k < game.after.size(); k += 3) {
    MATCH at;
    at.save = game.after[k];
    const std::vector<PLAY> steps = LegalSteps(at);
    if (steps.empty()) continue;
    EXPECT_EQ(steps.back().kind, PLAY_PASS);
    for (int16_t a = 0; a < kLanes; ++a) {
      for (int16_t b = 0; b < kRows; ++b) {
        for (int16_t c = 0; c < kLanes; ++c) {
          for (int16_t d = 0; d < kRows; ++d) {
            MATCH probe = at;
            const PLAY move{PLAY_MOVE, a, b, c, d};
            const bool accepted = ReplayPlay(probe, move);
            const PLAY normal = Normal(move, at.save.player);
            bool listed = false;
            for (const PLAY& s : steps) listed = listed || SamePlay(s, normal);
            ASSERT_EQ(accepted, listed) << "step " << k << ": " << a << "," << b << " to " << c << "," << d;
          }
        }
      }
    }
  }
}

TEST(GameCodeTest, AFreshStartIsTheStartANewGameMakes) {
  MATCH played = ComputerGame(5);
  std::snprintf(played.save.names[0], sizeof played.save.names[0], "Cy");
  played.save.tournament = 1;
  played.save.games[1] = 2;
  const Recorded before = RecordFrom(played);
  MATCH next = played;
  next.save = before.after.back();
  InitGame(next, 0);
  const MATCH fresh = FreshStart(next.save);
  EXPECT_TRUE(SameRecord(fresh.save, next.save));
  EXPECT_EQ(fresh.doubles[0], next.doubles[0]);
  EXPECT_EQ(fresh.stackCount, next.stackCount);
}

std::string CodeOf(uint32_t seed) {
  const Recorded game = RecordGame(seed);
  return EncodeGameCode(game.start, game.plays);
}

TEST(GameCodeTest, EveryChangedCharacterIsRefusedAsDamage) {
  const std::string code = CodeOf(42);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  DECODED_GAME out;
  for (size_t i = 0; i < code.size(); ++i) {
    for (char c : {alphabet[(alphabet.find(code[i]) + 1) % 64], alphabet[(alphabet.find(code[i]) + 37) % 64], '*'}) {
      std::string bad = code;
      bad[i] = c;
      std::string error;
      ASSERT_FALSE(DecodeGameCode(bad, out, error)) << "character " << i << " as " << c;
      // The first bytes hold the version and the length: a change there may read as either.
      if (i >= 4) {
        EXPECT_EQ(error, kGameCodeDamaged) << "character " << i << " as " << c;
      }
      EXPECT_FALSE(error.empty());
    }
  }
  std::string error;
  EXPECT_FALSE(DecodeGameCode(code + "A", out, error));
  EXPECT_EQ(error, kGameCodeDamaged) << "a character too many";
}

TEST(GameCodeTest, EveryShorterCodeIsRefusedAsCutShort) {
  const std::string code = CodeOf(43);
  DECODED_GAME out;
  for (size_t n = 0; n < code.size(); ++n) {
    std::string error;
    ASSERT_FALSE(DecodeGameCode(code.substr(0, n), out, error)) << n << " characters";
    EXPECT_EQ(error, kGameCodeShort) << n << " characters";
  }
}

TEST(GameCodeTest, ACodeOfANewerVersionIsRefusedAsNewer) {
  std::vector<uint8_t> body;
  std::string error;
  ASSERT_TRUE(UnsealGameCode(CodeOf(44), body, error)) << error;
  for (uint8_t version : {uint8_t{kGameCodeVersion + 1}, uint8_t{200}}) {
    body[0] = version;
    DECODED_GAME out;
    EXPECT_FALSE(DecodeGameCode(SealGameCode(body), out, error));
    EXPECT_EQ(error, kGameCodeNewer);
  }
}

// The Expert on either side or both is kept, and the classic three as codes had them.
TEST(GameCodeTest, EveryPairOfPersonalitiesComesBack) {
  const Recorded game = RecordGame(45);
  for (int p0 = 0; p0 <= AI_EXPERT; ++p0) {
    for (int p1 = 0; p1 <= AI_EXPERT; ++p1) {
      MATCH start = game.start;
      start.save.personality[0] = static_cast<PERSONALITIES>(p0);
      start.save.personality[1] = static_cast<PERSONALITIES>(p1);
      const std::string code = EncodeGameCode(start, game.plays);
      ASSERT_FALSE(code.empty());
      DECODED_GAME back;
      std::string error;
      ASSERT_TRUE(DecodeGameCode(code, back, error)) << p0 << "," << p1 << ": " << error;
      EXPECT_EQ(back.start.save.personality[0], p0);
      EXPECT_EQ(back.start.save.personality[1], p1);
      std::vector<uint8_t> body;
      ASSERT_TRUE(UnsealGameCode(code, body, error));
      if (p0 < AI_MAX && p1 < AI_MAX) {
        EXPECT_EQ(body[2], p0 + 3 * p1) << "the byte earlier codes have";
      }
    }
  }
}

// Codes that are whole and sealed but whose contents the rules refuse.
TEST(GameCodeTest, AWholeCodeWithAStepOrStartTheRulesRefuseIsRefused) {
  const Recorded game = RecordGame(45);
  std::vector<uint8_t> body;
  std::string error;
  ASSERT_TRUE(UnsealGameCode(EncodeGameCode(game.start, game.plays), body, error)) << error;
  // body: version, flags, personalities, games, games, names (default: one byte each), count.
  ASSERT_EQ(body[5], 0x80);
  ASSERT_EQ(body[6], 0x80);
  struct Case {
    const char* name;
    size_t at;
    int add;
    int set;  // bits set after the addition
    const char* expected;
  } const cases[] = {
      {"a step after the end", 7, 1, 0, kGameCodeIllegal},
      {"a side of a fourth type", 1, 0, 3 << 2, kGameCodeDamaged},
      {"a personality past the Expert", 2, 25, 0, kGameCodeDamaged},
      {"an unknown flag", 1, 0, 0x40, kGameCodeDamaged},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = body;
    bad[c.at] = static_cast<uint8_t>((bad[c.at] + c.add) | c.set);
    DECODED_GAME out;
    EXPECT_FALSE(DecodeGameCode(SealGameCode(bad), out, error)) << c.name;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.name << ": " << error;
  }
  // A count past the most steps a code holds, of steps that cost nothing: refused at once.
  std::vector<uint8_t> endless(body.begin(), body.begin() + 7);
  for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) endless.push_back(b);
  DECODED_GAME out;
  EXPECT_FALSE(DecodeGameCode(SealGameCode(endless), out, error));
  EXPECT_EQ(error, kGameCodeDamaged);
  // Steps the side could not play are not coded at all.
  std::vector<PLAY> plays = game.plays;
  plays.insert(plays.begin() + 1, PLAY{PLAY_ROLL, 2, 3, 0, 0});
  EXPECT_TRUE(EncodeGameCode(game.start, plays).empty());
}

}  // namespace
