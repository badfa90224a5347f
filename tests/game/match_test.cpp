// The match as a value: a copy is a game of its own, and the list of what was played
// rebuilds every position of a game, forward and back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/ai.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/replay.h"
#include "game/turns.h"
#include "tests/game/recorded.h"

namespace {

// Raw bytes are compared, undo list included, so this is stricter than equal positions: names that
// differ only after their terminator would make two matches differ.
bool SameMatch(const MATCH& a, const MATCH& b) {
  return std::memcmp(&a.save, &b.save, sizeof a.save) == 0 &&
         std::memcmp(a.doubles, b.doubles, sizeof a.doubles) == 0 && a.stackCount == b.stackCount &&
         a.undoNewest == b.undoNewest && std::memcmp(a.undo, b.undo, sizeof a.undo) == 0;
}

TEST(MatchTest, ACopyPlaysOnWithoutTouchingTheOriginal) {
  MATCH original = ComputerGame(11);
  for (int turn = 0; turn < 30; ++turn) ASSERT_EQ(PlayComputerTurn(original, 1), 0);
  const MATCH kept = original;

  MATCH copy = original;
  // The random source is seeded outside the match, so a copy does not carry it; the second run
  // below needs the same seed again to draw alike.
  SeedRandom(5);
  int ended = 0;
  while (ended == 0 && copy.save.turn < 5000) ended = PlayComputerTurn(copy, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(SameMatch(original, kept)) << "the original is as it was";

  // The original plays on as the copy did from the same seed: a copy is the whole game.
  SeedRandom(5);
  ended = 0;
  while (ended == 0 && original.save.turn < 5000) ended = PlayComputerTurn(original, 1);
  EXPECT_TRUE(SameMatch(original, copy));
}

TEST(MatchTest, AFinishedGameStepsBackAndForthFromItsRecord) {
  const Recorded game = RecordGame(20261229);
  const size_t n = game.plays.size();
  ASSERT_GE(Winner(game.after.back()), 0) << "the game was played to its end";
  ASSERT_GT(n, 100u);
  // Jumps to the end, back to the start and around the middle, so a later step is followed by an
  // earlier one. Position k is the one after k plays: 0 is the start and 7 is after[6]. More than
  // 100 plays keep these indexes in range.
  const size_t order[] = {n, 0, n / 2, n / 2 - 1, n / 2 + 1, 1, n - 1, 7, n};
  for (size_t k : order) {
    const MATCH at = ReplayTo(game.start, game.plays, k);
    const GAME_DATA& expected = k == 0 ? game.start.save : game.after[k - 1];
    EXPECT_EQ(std::memcmp(&at.save, &expected, sizeof expected), 0) << "step " << k << " of " << n;
  }
  // The same plays are now applied in one run to a single match, where ReplayTo was given the
  // start each time.
  MATCH one = game.start;
  for (size_t k = 0; k < n; ++k) {
    ASSERT_TRUE(ReplayPlay(one, game.plays[k])) << "step " << k;
    ASSERT_EQ(std::memcmp(&one.save, &game.after[k], sizeof one.save), 0) << "step " << k;
  }
  EXPECT_FALSE(ReplayPlay(one, PLAY{PLAY_ROLL, 1, 2, 0, 0})) << "nothing follows the end";
}

TEST(MatchTest, AStepTheSideMayNotPlayIsRefusedAndChangesNothing) {
  MATCH m = ComputerGame(3);
  struct Case {
    const char* name;
    bool rolled;
    PLAY play;
  };
  // With 1 and 2 rolled a stone advances three rows at most, so NotOffered asks for row 9 from row
  // 0.
  const Case cases[] = {
      {"MoveBeforeTheRoll", false, {PLAY_MOVE, 0, 0, 1, 3}}, {"PassBeforeTheRoll", false, {PLAY_PASS, 0, 0, 0, 0}},
      {"DieOfSeven", false, {PLAY_ROLL, 7, 1, 0, 0}},        {"DieOfNought", false, {PLAY_ROLL, 0, 3, 0, 0}},
      {"SecondRoll", true, {PLAY_ROLL, 1, 2, 0, 0}},         {"FromAnEmptySquare", true, {PLAY_MOVE, 1, 5, 1, 8}},
      {"NotOffered", true, {PLAY_MOVE, 0, 0, 0, 9}},         {"OffTheBoard", true, {PLAY_MOVE, 3, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    MATCH at = m;
    if (c.rolled) TakeRoll(at, 1, 2);
    // Taken after the roll, so that only the refused play could make a difference.
    const MATCH before = at;
    EXPECT_FALSE(ReplayPlay(at, c.play)) << c.name;
    EXPECT_TRUE(SameMatch(at, before)) << c.name;
  }
}

}  // namespace
