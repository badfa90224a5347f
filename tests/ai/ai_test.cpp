/*
 * Checks the computer player's move choice against fixed boards, fixed dice and scripted random
 * numbers, from picking among three candidate records up to whole games. The tests share one
 * working context, one script of draws and the fixture's game record, so each test starts by
 * resetting them and ends by giving the random source back. Most tests fill a record with
 * InitMoveData, replace its weights so that a single rule decides the rating, then call one
 * function of the choice and read the record. The parameterized suites run one body over tables of
 * named cases. The last test instead uses the seeded generator and plays games to their end.
 */
#include <cstring>
#include <vector>

#include "ai/ai.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"
#include "game/undo.h"
#include "tests/game/fixture.h"

namespace {

// The working values of the computer's choice, by their classic names.
AI_CONTEXT ctx;
// These are references into ctx, so resetting ctx by assignment keeps them valid and the tests see
// the fresh values through them.
AI_MOVE (&aiMove)[3] = ctx.aiMove;
int16_t& halfRow = ctx.halfRow;
AI_TWEAKS& me = ctx.me;
AI_TWEAKS& him = ctx.him;

std::vector<uint32_t> draws;
size_t drawn = 0;
// Once the script is used up this returns 99 and leaves drawn alone, so drawn counts the scripted
// values handed out and not the 99s.
uint32_t Scripted() { return drawn < draws.size() ? draws[drawn++] : 99; }

class ComputerTest : public ::testing::Test {
 protected:
  // ctx and the script live at file scope and outlast a test. Without this reset, halfRow or
  // leftover draws from one test would steer the next.
  void SetUp() override {
    ctx = AI_CONTEXT{};
    PlaceStones({});
    Script({});
  }
  // The source is a global setting: left in place, Scripted would go on feeding 99 to whatever
  // test runs afterwards.
  void TearDown() override {
    ClearMoves(game);
    SetRandomSource(nullptr);
  }
  static void Script(std::vector<uint32_t> values) {
    draws = std::move(values);
    drawn = 0;
    SetRandomSource(Scripted);
  }
  // A record whose weights are all zero: every move rates 0 and meets the empty record.
  static AI_MOVE Blank(int16_t player, PERSONALITIES ai) {
    // InitMoveData comes first because it sets the record up for the player and personality,
    // weights included; clearing the weights before it would be undone.
    AI_MOVE m;
    InitMoveData(m, player, ai);
    std::memset(m.factor, 0, sizeof m.factor);
    m.value = 0;
    return m;
  }
};

// v0 to v2 are the values of records 0 to 2. firstHoldsMove gives record 0 a source row even at
// -100, which is how a recorded move with that value differs from an empty record. expected is the
// index picked, or -1 for none.
struct PickCase {
  const char* name;
  int16_t v0, v1, v2;
  bool firstHoldsMove;
  int expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the struct's raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickTest : public ComputerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, ChoosesAmongTheThreeRecords) {
  const PickCase& c = GetParam();
  const int16_t values[3] = {c.v0, c.v1, c.v2};
  for (int i = 0; i < 3; ++i) {
    InitMoveData(aiMove[i], 0, AI_BALANCED);
    aiMove[i].value = values[i];
    // A value of -100 alone leaves the record as InitMoveData made it, so it counts as empty; a
    // source row marks it as holding a move.
    if (values[i] > -100 || (i == 0 && c.firstHoldsMove)) aiMove[i].srow = 5;
  }
  EXPECT_EQ(PickCandidate(ctx), c.expected);
}

// The results fit weighing record 0 against the sum of the other two. 30 + 20 = 50 beats 40, so
// the better single, record 1, is picked, while 60 beats 50 and record 0 stays. On 40 against 20 +
// 20 the tie goes to the singles, and between equal singles to record 2. With both singles at -100
// the sum is -200, so record 0 wins even at -90 or -100, provided it holds a move.
INSTANTIATE_TEST_SUITE_P(
    Choice, PickTest,
    ::testing::Values(
        PickCase{.name = "SingleDiesWorthMore", .v0 = 40, .v1 = 30, .v2 = 20, .firstHoldsMove = true, .expected = 1},
        PickCase{.name = "BothDiceWorthMore", .v0 = 60, .v1 = 30, .v2 = 20, .firstHoldsMove = true, .expected = 0},
        PickCase{.name = "EqualSingleDies", .v0 = 40, .v1 = 20, .v2 = 20, .firstHoldsMove = true, .expected = 2},
        PickCase{.name = "FirstDieSpent", .v0 = 10, .v1 = -100, .v2 = -100, .firstHoldsMove = true, .expected = 0},
        PickCase{
            .name = "NothingRecorded", .v0 = -100, .v1 = -100, .v2 = -100, .firstHoldsMove = false, .expected = -1},
        PickCase{.name = "RecordedAtMinusHundred",
                 .v0 = -100,
                 .v1 = -100,
                 .v2 = -100,
                 .firstHoldsMove = true,
                 .expected = 0},
        PickCase{.name = "SumBelowOverall", .v0 = -90, .v1 = -100, .v2 = -100, .firstHoldsMove = true, .expected = 0}),
    CaseName());

// board lists stones as lane, row, side, count. taken says whether the sole destination replaces
// the empty record at an equal rating of 0, and drawsUsed how many scripted draws that decision
// cost: none where a rule settles it, two where chance does. On the middle lane a first draw of 40
// is halved to 20, so a second draw of 20 takes the move and 19 does not.
struct TieCase {
  const char* name;
  int16_t player;
  PERSONALITIES ai;
  std::vector<Stones> board;
  int16_t row, col;  // the stone rated
  std::vector<uint32_t> draws;
  bool taken;
  size_t drawsUsed;
};
void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }

class TieBreakTest : public ComputerTest, public ::testing::WithParamInterface<TieCase> {};

// Dice 1 and 0, and boards that leave the stone exactly one destination.
TEST_P(TieBreakTest, MeetsTheEmptyRecord) {
  const TieCase& c = GetParam();
  PlaceStones(c.board, 1, 0, c.player);
  Script(c.draws);
  halfRow = 7;
  AI_MOVE m = Blank(c.player, c.ai);
  TweakFactors(game, ctx, m);
  // TweakFactors can change weights, so they are cleared again; a weight left over would move the
  // rating off 0 and there would be no tie to test.
  std::memset(m.factor, 0, sizeof m.factor);
  MakeMoves(game, c.col, c.row, c.player);
  // This must hold before Moves[0] is read, and with a single destination the outcome rests on the
  // tie rule rather than on competition between moves.
  ASSERT_EQ(save.moveCount, 1);
  // A copy, so the comparison below does not depend on what GetMoveValue leaves in the move list.
  const MOVES only = save.Moves[0];
  // Row comes before lane here, the reverse of MakeMoves above; swapped arguments would still
  // compile.
  GetMoveValue(game, ctx, m, c.row, c.col);
  EXPECT_EQ(m.drow == only.row && m.dcol == only.col, c.taken);
  EXPECT_EQ(drawn, c.drawsUsed);
}

// Side 0 from lane 0 and side 1 from lane 2 have no sidestep with a 1; a pair blocks the
// sidestep of a stone in the middle lane.
INSTANTIATE_TEST_SUITE_P(
    EmptyRecord, TieBreakTest,
    ::testing::Values(TieCase{.name = "CaptureTakenBySideOne",
                              .player = 1,
                              .ai = AI_BALANCED,
                              .board = {{2, 9, 1, 1}, {2, 8, 0, 1}},
                              .row = 9,
                              .col = 2,
                              .draws = {},
                              .taken = true,
                              .drawsUsed = 0},
                      TieCase{.name = "CaptureNeverBySideZero",
                              .player = 0,
                              .ai = AI_BALANCED,
                              .board = {{0, 5, 0, 1}, {0, 6, 1, 1}},
                              .row = 5,
                              .col = 0,
                              .draws = {},
                              .taken = false,
                              .drawsUsed = 0},
                      TieCase{.name = "JoiningTakenBySideZero",
                              .player = 0,
                              .ai = AI_DEFENSIVE,
                              .board = {{0, 5, 0, 1}, {0, 6, 0, 1}},
                              .row = 5,
                              .col = 0,
                              .draws = {},
                              .taken = true,
                              .drawsUsed = 0},
                      TieCase{.name = "JoiningNeverBySideOne",
                              .player = 1,
                              .ai = AI_DEFENSIVE,
                              .board = {{2, 9, 1, 1}, {2, 8, 1, 1}},
                              .row = 9,
                              .col = 2,
                              .draws = {},
                              .taken = false,
                              .drawsUsed = 0},
                      TieCase{.name = "PlainTakenAtOnceByAggressiveSideZero",
                              .player = 0,
                              .ai = AI_AGGRESSIVE,
                              .board = {{0, 5, 0, 1}},
                              .row = 5,
                              .col = 0,
                              .draws = {},
                              .taken = true,
                              .drawsUsed = 0},
                      // Otherwise two draws: the second must reach the first, halved for the middle lane.
                      TieCase{.name = "PlainByDrawTaken",
                              .player = 0,
                              .ai = AI_BALANCED,
                              .board = {{0, 5, 0, 1}},
                              .row = 5,
                              .col = 0,
                              .draws = {40, 40},
                              .taken = true,
                              .drawsUsed = 2},
                      TieCase{.name = "PlainByDrawRefused",
                              .player = 0,
                              .ai = AI_BALANCED,
                              .board = {{0, 5, 0, 1}},
                              .row = 5,
                              .col = 0,
                              .draws = {40, 39},
                              .taken = false,
                              .drawsUsed = 2},
                      TieCase{.name = "AggressiveSideOneDraws",
                              .player = 1,
                              .ai = AI_AGGRESSIVE,
                              .board = {{2, 9, 1, 1}},
                              .row = 9,
                              .col = 2,
                              .draws = {40, 39},
                              .taken = false,
                              .drawsUsed = 2},
                      TieCase{.name = "MiddleLaneHalvesTheDraw",
                              .player = 1,
                              .ai = AI_AGGRESSIVE,
                              .board = {{1, 9, 1, 1}, {2, 9, 0, 2}},
                              .row = 9,
                              .col = 1,
                              .draws = {40, 20},
                              .taken = true,
                              .drawsUsed = 2},
                      TieCase{.name = "MiddleLaneHalvedStillShort",
                              .player = 1,
                              .ai = AI_AGGRESSIVE,
                              .board = {{1, 9, 1, 1}, {2, 9, 0, 2}},
                              .row = 9,
                              .col = 1,
                              .draws = {40, 19},
                              .taken = false,
                              .drawsUsed = 2}),
    CaseName());

TEST_F(ComputerTest, AGoalMoveCapturesAStoneWaitingAlone) {
  // Side 0 on row 13 lane 0 with a 1: only the goal is offered.
  for (int waiting : {1, 2}) {
    // Side 1 has 12 stones, so placing 12 - waiting on row 5 leaves one or two at home, on the row
    // that is side 0's goal.
    PlaceStones({{0, 13, 0, 1}, {0, 5, 1, static_cast<int16_t>(12 - waiting)}}, 1, 0, 0);
    AI_MOVE m;
    InitMoveData(m, 0, AI_BALANCED);
    TweakFactors(game, ctx, m);
    std::memset(m.factor, 0, sizeof m.factor);
    m.factor[1] = 7;  // capture
    m.factor[9] = 1;  // no own stone there
    GetMoveValue(game, ctx, m, 13, 0);
    // A single waiting stone is captured and earns 7 + 1 = 8. Two are not, which leaves the 1 from
    // factor[9].
    EXPECT_EQ(m.value, waiting == 1 ? 8 : 1) << waiting << " waiting at home";
    EXPECT_EQ(m.drow, 14);
  }
}

TEST_F(ComputerTest, ALoneStoneBeforeTheGoalPaysByDistance) {
  // From lane 0 a 1 has no sidestep: the only destination is one row ahead.
  struct Case {
    PERSONALITIES ai;
    int16_t fromRow;
    int16_t expected;
  };
  for (const Case& c : {Case{AI_BALANCED, 11, -10}, Case{AI_BALANCED, 12, -20}, Case{AI_AGGRESSIVE, 11, -5},
                        Case{AI_AGGRESSIVE, 12, -10}}) {
    PlaceStones({{0, c.fromRow, 0, 1}}, 1, 0, 0);
    AI_MOVE m;
    InitMoveData(m, 0, c.ai);
    // The personality's own factor[10] is kept and the other weights cleared, so the value shows
    // that penalty alone. Landing on row 13 costs twice as much as landing on row 12: -20 against
    // -10 for balanced, -10 against -5 for aggressive.
    const int16_t f10 = m.factor[10];
    std::memset(m.factor, 0, sizeof m.factor);
    m.factor[10] = f10;
    GetMoveValue(game, ctx, m, c.fromRow, 0);
    EXPECT_EQ(m.value, c.expected) << c.ai << " from row " << c.fromRow;
  }
}

struct TweakCase {
  const char* name;
  PERSONALITIES ai;
  bool firstHolds;
};
void PrintTo(const TweakCase& c, std::ostream* os) { *os << c.name; }

class TweakTest : public ComputerTest, public ::testing::WithParamInterface<TweakCase> {};

// Equal scores and equal numbers of stones on the track.
TEST_P(TweakTest, EqualTrackStonesFavourOnlyTheAggressive) {
  PlaceStones({{0, 3, 0, 1}, {1, 11, 1, 1}}, 3, 4, 0);
  AI_MOVE base, tweaked;
  InitMoveData(base, 0, GetParam().ai);
  // Both records start from the same weights, so a difference after the call is the work of
  // TweakFactors.
  tweaked = base;
  halfRow = 7;
  TweakFactors(game, ctx, tweaked);
  // A lowered factor[8] is the sign that the tweak under test was applied; the checks below pin
  // weights that must come out the same for each personality.
  const bool firstHeld = tweaked.factor[8] < base.factor[8];
  EXPECT_EQ(firstHeld, GetParam().firstHolds);
  EXPECT_EQ(tweaked.factor[5], 0);
  EXPECT_EQ(tweaked.factor[6], base.factor[6]);
  EXPECT_EQ(tweaked.factor[10], base.factor[10]);
}

INSTANTIATE_TEST_SUITE_P(Personalities, TweakTest,
                         ::testing::Values(TweakCase{"Aggressive", AI_AGGRESSIVE, true},
                                           TweakCase{"Defensive", AI_DEFENSIVE, false},
                                           TweakCase{"Balanced", AI_BALANCED, false}),
                         CaseName());

TEST_F(ComputerTest, OverridesForATrailingSideAndANearlyFinishedOne) {
  struct Case {
    int16_t mine, theirs;
    PERSONALITIES stored, expected;
  };
  // Four points behind turns the side aggressive (2:6) and three do not (2:5). A score of 9 turns
  // it defensive (9:9), but being four behind comes first (9:13). At 8:0 neither applies and the
  // stored choice stands.
  for (const Case& c : {Case{2, 6, AI_DEFENSIVE, AI_AGGRESSIVE}, Case{2, 5, AI_DEFENSIVE, AI_DEFENSIVE},
                        Case{9, 9, AI_BALANCED, AI_DEFENSIVE}, Case{9, 13, AI_BALANCED, AI_AGGRESSIVE},
                        Case{8, 0, AI_AGGRESSIVE, AI_AGGRESSIVE}}) {
    save.player = 1;
    save.score[1] = c.mine;
    save.score[0] = c.theirs;
    save.personality[1] = c.stored;
    EXPECT_EQ(ComputerPersonality(game), c.expected) << c.mine << ":" << c.theirs;
    // The override is an answer for this call; the stored personality must survive it, or a
    // passing score would change the player for the rest of the game.
    EXPECT_EQ(save.personality[1], c.stored);
  }
}

TEST_F(ComputerTest, HalfRowRangeByPersonalityAndSide) {
  struct Case {
    int16_t player;
    PERSONALITIES ai;
    uint32_t draw;
    int16_t half;
  };
  // The results fit a base of 7 shifted by the draw's remainder, up for side 0 and down for side
  // 1. Aggressive takes it modulo 3, so 2 gives 9 or 5 and 3 gives 7; the others take it modulo 2,
  // so 1 gives 8 or 6 and 2 gives 7.
  for (const Case& c : {Case{0, AI_AGGRESSIVE, 2, 9}, Case{0, AI_AGGRESSIVE, 3, 7}, Case{1, AI_AGGRESSIVE, 2, 5},
                        Case{0, AI_BALANCED, 1, 8}, Case{0, AI_BALANCED, 2, 7}, Case{1, AI_DEFENSIVE, 1, 6}}) {
    PlaceStones({}, 0, 0, c.player);  // no dice: nothing to play, only the draw
    save.personality[c.player] = c.ai;
    Script({c.draw});
    AI_MOVE chosen{};
    EXPECT_FALSE(DoComputerMove(game, ctx, chosen));
    EXPECT_EQ(halfRow, c.half) << c.player << " " << c.ai << " draw " << c.draw;
  }
}

TEST_F(ComputerTest, AChosenMoveIsPlayedAsOne) {
  // Row 10 to the goal on row 14 is four rows, exactly the one die set, which must read 0 once it
  // is spent.
  PlaceStones({{2, 10, 0, 1}}, 4, 0, 0);
  AI_MOVE m;
  InitMoveData(m, 0, AI_BALANCED);
  m.srow = 10;
  m.scol = 2;
  m.drow = 14;
  m.dcol = 1;
  EXPECT_EQ(MakeMove(game, m, 1), PUT_SCORED);
  EXPECT_EQ(save.score[0], 1);
  EXPECT_EQ(stackCount, 1) << "recorded for undo";
  EXPECT_EQ(save.HoldX, -1);
  EXPECT_EQ(save.LastX, 1);
  EXPECT_EQ(save.LastY, 14);
  EXPECT_EQ(save.Dice[0], 0);
}

TEST_F(ComputerTest, ComputerGamesEnd) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // SetUp installed the scripted source, whose endless 99 would make the dice constant; the
    // built-in generator has to be back before it is seeded.
    SetRandomSource(nullptr);
    SeedRandom(seed);
    InitGame(game, 1);
    // Set after InitGame, which prepares the record anew, so that side 0 is played by the computer
    // as well.
    save.ptype[0] = PTYPE_COMPUTER;
    int ended = 0;
    while (ended == 0 && save.turn < 5000) ended = PlayComputerTurn(game, 1);
    // The loop also stops at 5000 turns, so a game that never finishes fails here with its seed
    // named instead of hanging the run.
    EXPECT_EQ(ended, 1) << "seed " << seed;
    EXPECT_GE(Winner(save), 0);
  }
}

}  // namespace
