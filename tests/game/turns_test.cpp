/*
 * Checks the rules that carry a game from turn to turn and end it: rolling with the limit on
 * doubles, passing the turn, tournament standings, high scores and the next game's start. Where
 * known dice are needed, a test fills the shared script and installs Scripted as the random
 * source, and scriptPos then tells how far the script was read. The table-driven tests set the
 * state, make one call and compare what it returned and changed. The last test plays a whole game
 * from a seed, going through the same calls in the order a real game needs them.
 */
#include <cstring>
#include <vector>

#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "game/undo.h"
#include "tests/game/fixture.h"

namespace {

// Dice in the order they are rolled; each value v makes Random(6) + 1 give v.
std::vector<uint32_t> script;
size_t scriptPos = 0;
// Past the end of the script it returns 0 and scriptPos stays at the end. A die drawn there comes
// out as 1, and Random(100) gives 0.
uint32_t Scripted() { return scriptPos < script.size() ? script[scriptPos++] : 0; }

// Starts each test with a newly placed board, both double counters at zero and no scripted source.
// The counters are reset by hand because a count left by an earlier test would decide whether the
// next double stands.
class TurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRandomSource(nullptr);
    PlaceStones({});
    doubles[0] = doubles[1] = 0;
  }
  void TearDown() override {
    ClearMoves(game);
    // Scripted must not stay installed, or later tests would draw from a used script.
    SetRandomSource(nullptr);
  }
  // Faces are stored less one, since a die is Random(6) + 1: a 5 is stored as 4 and rolled as 5.
  // Each call starts a new script from its beginning.
  static void Dice(std::initializer_list<int> faces) {
    script.clear();
    for (int f : faces) script.push_back(static_cast<uint32_t>(f - 1));
    scriptPos = 0;
    SetRandomSource(Scripted);
  }
};

// One call of RollDice for side 0. The counter is doubles[0]: positive values count doubles that
// stood, negative ones are a stretch in which doubles are rolled again.
struct LimiterCase {
  const char* name;
  PLAYER_TYPES type;
  int16_t counterBefore;
  // Must list the rerolls too, because the test expects the script to be used up exactly.
  std::vector<int> faces;  // the dice drawn, two per roll
  // The result is 1 when a double stands, which costs the turn, and 0 otherwise. d0 and d1 are the
  // dice left after the last reroll.
  int16_t result, d0, d1, counterAfter;
};
// Google Test picks this up to show a failing case by its name instead of its raw bytes.
void PrintTo(const LimiterCase& c, std::ostream* os) { *os << c.name; }

class LimiterTest : public TurnTest, public ::testing::WithParamInterface<LimiterCase> {};

TEST_P(LimiterTest, AcceptsOrRerollsDoubles) {
  const LimiterCase& c = GetParam();
  save.ptype[0] = c.type;
  doubles[0] = c.counterBefore;
  // Loaded by hand because Dice takes an initializer list and the case holds a vector.
  script.clear();
  for (int f : c.faces) script.push_back(static_cast<uint32_t>(f - 1));
  scriptPos = 0;
  SetRandomSource(Scripted);
  EXPECT_EQ(RollDice(game), c.result);
  EXPECT_EQ(save.Dice[0], c.d0);
  EXPECT_EQ(save.Dice[1], c.d1);
  EXPECT_EQ(doubles[0], c.counterAfter);
  EXPECT_EQ(scriptPos, c.faces.size()) << "every roll drawn";
}

// For a person or a cyborg two doubles stand, taking the counter from 0 to 1 to 2, and a third is
// rolled again and sets it to -3. While it is negative, doubles are rolled again and the first of
// them in a call moves it one step towards zero: from -3 the dice 6 6, 6 6, 1 2 leave -2, not -1.
// For the computer only one double stands, and the second sets the counter to -4.
INSTANTIATE_TEST_SUITE_P(Doubles, LimiterTest,
                         ::testing::Values(LimiterCase{.name = "PersonFirst",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = 0,
                                                       .faces = {3, 3},
                                                       .result = 1,
                                                       .d0 = 3,
                                                       .d1 = 3,
                                                       .counterAfter = 1},
                                           LimiterCase{.name = "PersonSecond",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = 1,
                                                       .faces = {5, 5},
                                                       .result = 1,
                                                       .d0 = 5,
                                                       .d1 = 5,
                                                       .counterAfter = 2},
                                           LimiterCase{.name = "PersonThirdRerolled",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = 2,
                                                       .faces = {4, 4, 2, 6},
                                                       .result = 0,
                                                       .d0 = 2,
                                                       .d1 = 6,
                                                       .counterAfter = -3},
                                           LimiterCase{.name = "RerollAlsoDouble",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = 2,
                                                       .faces = {4, 4, 1, 1, 2, 6},
                                                       .result = 0,
                                                       .d0 = 2,
                                                       .d1 = 6,
                                                       .counterAfter = -2},
                                           LimiterCase{.name = "ClimbsBackOncePerCall",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = -3,
                                                       .faces = {6, 6, 6, 6, 1, 2},
                                                       .result = 0,
                                                       .d0 = 1,
                                                       .d1 = 2,
                                                       .counterAfter = -2},
                                           LimiterCase{.name = "AcceptedAgainAtZero",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = 0,
                                                       .faces = {2, 2},
                                                       .result = 1,
                                                       .d0 = 2,
                                                       .d1 = 2,
                                                       .counterAfter = 1},
                                           LimiterCase{.name = "NoDoubleNoChange",
                                                       .type = PTYPE_HUMAN,
                                                       .counterBefore = -2,
                                                       .faces = {1, 2},
                                                       .result = 0,
                                                       .d0 = 1,
                                                       .d1 = 2,
                                                       .counterAfter = -2},
                                           LimiterCase{.name = "CyborgLikePerson",
                                                       .type = PTYPE_CYBORG,
                                                       .counterBefore = 1,
                                                       .faces = {5, 5},
                                                       .result = 1,
                                                       .d0 = 5,
                                                       .d1 = 5,
                                                       .counterAfter = 2},
                                           LimiterCase{.name = "ComputerFirst",
                                                       .type = PTYPE_COMPUTER,
                                                       .counterBefore = 0,
                                                       .faces = {6, 6},
                                                       .result = 1,
                                                       .d0 = 6,
                                                       .d1 = 6,
                                                       .counterAfter = 1},
                                           LimiterCase{.name = "ComputerSecondRerolled",
                                                       .type = PTYPE_COMPUTER,
                                                       .counterBefore = 1,
                                                       .faces = {6, 6, 3, 4},
                                                       .result = 0,
                                                       .d0 = 3,
                                                       .d1 = 4,
                                                       .counterAfter = -4}),
                         CaseName());

// What the limiter does with a double is what DoubleStands says it would do, for every
// kind of side and counter; the dice of the caller's source are the ones rolled.
TEST_F(TurnTest, DoubleStandsAsTheLimiterDecides) {
  for (PLAYER_TYPES type : {PTYPE_HUMAN, PTYPE_COMPUTER, PTYPE_CYBORG}) {
    // Runs from -4, the lowest value the limiter sets in the cases above, to 3, one past the
    // highest.
    for (int16_t counter = -4; counter <= 3; ++counter) {
      save.ptype[0] = type;
      doubles[0] = counter;
      // Asked before the roll, because RollDice changes the counter that the answer depends on.
      const bool stands = DoubleStands(game, 0);
      // A double that stands leaves 4 4 and a refused one is replaced by 1 2, so the first die
      // tells which happened.
      Dice({4, 4, 1, 2});
      RollDice(game);
      EXPECT_EQ(stands, save.Dice[0] == 4) << "type " << type << " counter " << counter;
    }
  }
}

TEST_F(TurnTest, RollingFromACallersSourceDrawsNothingFromRandom) {
  Dice({});
  // The list and its position travel together through the void pointer, as the lambda captures
  // nothing. These are faces as they show on the dice, without the minus one that Dice applies.
  struct Faces {
    std::vector<int16_t> faces;
    size_t next = 0;
  } given{{6, 6, 6, 6, 2, 5}};
  auto fromList = [](void* data) {
    auto& f = *static_cast<Faces*>(data);
    return f.faces[f.next++];
  };
  save.ptype[0] = PTYPE_COMPUTER;
  doubles[0] = 1;  // the computer's second double is rolled again
  // Traced: 6 6 at counter 1 is refused and sets -4, the next 6 6 is refused and climbs to -3, and
  // 2 5 is kept. The result 1 means the side still has its turn.
  EXPECT_EQ(RollAndCheckFrom(game, fromList, &given), 1);
  EXPECT_EQ(save.Dice[0], 2);
  EXPECT_EQ(save.Dice[1], 5);
  EXPECT_EQ(doubles[0], -3) << "refused at the limit, then once while counting back";
  EXPECT_EQ(given.next, 6u);
  EXPECT_EQ(scriptPos, 0u);
}

TEST_F(TurnTest, ADoubleLosesTheTurn) {
  // With the counter at 0 a first double stands for any kind of side. RollAndCheck then passes the
  // turn itself, so the player, turn and dice below are already those of the next turn.
  Dice({2, 2});
  EXPECT_EQ(RollAndCheck(game), 0);
  EXPECT_EQ(save.player, 1);
  EXPECT_EQ(save.turn, 1);
  EXPECT_EQ(save.Dice[0], 0);
}

TEST_F(TurnTest, AnUnusableRollLosesTheTurnAUsableOneDoesNot) {
  PlaceStones({{0, 12, 0, 1}});
  // Empties side 0's home stack, so the stone on row 12 is its only one. With the 11 points below
  // that accounts for all 12 stones, and a roll this stone cannot use leaves no move.
  save.squares[0][0].stones[0] = 0;
  save.score[0] = 11;
  save.ptype[1] = PTYPE_HUMAN;
  Dice({5, 6});  // nothing from row 12 of lane 0
  EXPECT_EQ(RollAndCheck(game), 0);
  EXPECT_EQ(save.player, 1);

  // The lost roll handed the turn to side 1, so it is given back before the second roll.
  save.player = 0;
  Dice({2, 5});
  EXPECT_EQ(RollAndCheck(game), 1) << "with 11 points one usable die is enough";
  EXPECT_EQ(save.player, 0);
}

TEST_F(TurnTest, NextTurnHandsPeopleTheDiceNowAndThenAndNamesTheNextSide) {
  save.ptype[1] = PTYPE_HUMAN;
  // Dice takes one off each entry, so writing 95 + 1 stores 95. Together with 94 further down this
  // pins both sides of the limit: 95 hands over the dice, 94 does not.
  Dice({95 + 1});  // Random(100) draws 95
  TURN_PASS pass = NextTurn(game);
  EXPECT_TRUE(pass.giveDice);
  EXPECT_EQ(pass.next, PTYPE_HUMAN);
  Dice({94 + 1});
  EXPECT_FALSE(NextTurn(game).giveDice);
  save.ptype[1] = PTYPE_CYBORG;
  // Side 0 has to be the one passing, so that the turn goes to side 1, now a cyborg.
  save.player = 0;
  // Rewinds the one-entry script; a single draw would move scriptPos to 1 and fail the check
  // below.
  scriptPos = 0;
  pass = NextTurn(game);
  EXPECT_EQ(pass.next, PTYPE_CYBORG);
  EXPECT_FALSE(pass.giveDice);
  EXPECT_EQ(scriptPos, 0u) << "only a person's turn draws for the handed dice";
  EXPECT_EQ(save.HoldX, -1);
  EXPECT_EQ(save.moveCount, 0);
}

// A stone carried when the roll is lost (a double) goes back before the turn passes.
TEST_F(TurnTest, ALostRollPutsACarriedStoneBack) {
  // The first entry has count 0 and lifts a stone from the full home stack; the second lifts a
  // lone stone from the board.
  for (const Stones& from : {Stones{0, 0, 0, 0}, Stones{2, 6, 0, 1}}) {
    PlaceStones(from.count > 0 ? std::vector<Stones>{from} : std::vector<Stones>{});
    save.HoldX = from.col;
    save.HoldY = from.row;
    TakeStone(game, from.col, from.row, 0);
    Dice({5, 5});
    EXPECT_EQ(RollDice(game), 1);
    EXPECT_TRUE(NextTurn(game).returned) << "the carried stone is to be drawn back on its square";
    EXPECT_EQ(save.player, 1);
    EXPECT_EQ(save.HoldX, -1);
    // With the stone back, the home stack holds all 12 again, while the square on the board holds
    // just its 1.
    EXPECT_EQ(StonesOnSquare(game, from.col, from.row, 0), from.row == 0 ? 12 : 1) << "row " << from.row;
  }
}

// The counters stop short of wrapping: a negative one would make the game's own save unloadable.
TEST_F(TurnTest, TurnAndStandingStopAtTheLargestCount) {
  save.turn = INT16_MAX;
  // One more than INT16_MAX, 32767, would come out as -32768 in an int16_t.
  NextTurn(game);
  EXPECT_EQ(save.turn, INT16_MAX);
  save.score[1] = 12;
  EndGame(game, 1, nullptr);
  EXPECT_EQ(save.turn, INT16_MAX);
  save.tournament = 1;
  // Both standings are at the limit, and side 1's win would be one more for games[1].
  save.games[0] = save.games[1] = INT16_MAX;
  EndGame(game, 1, nullptr);
  EXPECT_EQ(save.games[1], INT16_MAX);
}

struct StandingCase {
  const char* name;
  // winner is the side that has won the tournament, or -1 while it is undecided or none is being
  // played.
  int16_t tournament, games0, games1, winner;
};
void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

class TourneyTest : public TurnTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(TourneyTest, EndsWhenTwoAheadAfterFour) {
  save.tournament = GetParam().tournament;
  save.games[0] = GetParam().games0;
  save.games[1] = GetParam().games1;
  EXPECT_EQ(CheckTourney(game), GetParam().winner);
}

// A win needs at least four games played and a lead of two. 3-0 is only three games, 3-1 is
// enough, 3-2 leads by one and goes on, and 4-2 ends it. Without a tournament even 5-0 names no
// winner.
INSTANTIATE_TEST_SUITE_P(Standings, TourneyTest,
                         ::testing::Values(StandingCase{"ThreeNil", 1, 3, 0, -1}, StandingCase{"ThreeOne", 1, 3, 1, 0},
                                           StandingCase{"OneThree", 1, 1, 3, 1}, StandingCase{"TwoTwo", 1, 2, 2, -1},
                                           StandingCase{"ThreeTwo", 1, 3, 2, -1}, StandingCase{"FourTwo", 1, 4, 2, 0},
                                           StandingCase{"NoTournament", 0, 5, 0, -1}),
                         CaseName());

// The winner is side 0 throughout, so loserScore goes to side 1. rows holds the table's scores
// from the top down before the call.
struct ScoreCase {
  const char* name;
  int16_t turn, loserScore;
  int32_t rows[3];
  int32_t value;
  int entered;  // the row the new score goes to; -1 for none
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class ScoreTest : public TurnTest, public ::testing::WithParamInterface<ScoreCase> {};

// A score enters above the first row it reaches; the rows below move down and the last
// drops off.
TEST_P(ScoreTest, EntersAtItsPlaceAndMovesTheRowsBelowDown) {
  const ScoreCase& c = GetParam();
  HIGH_SCORES table[3] = {};
  // Different names let a moved row be recognised even where the scores are equal, as in the case
  // with 100 in every row.
  const char* owners[3] = {"Ada", "Bob", "Cy"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(table[i].name, owners[i]);
    table[i].score = c.rows[i];
  }
  save.turn = c.turn;
  save.score[1] = c.loserScore;
  // Neither a row nor -1, so a call that forgot to set it would be noticed.
  int16_t entered = -2;
  EXPECT_EQ(CheckScore(game, 0, table, &entered), c.value);
  EXPECT_EQ(entered, c.entered);
  for (int i = 0; i < 3; ++i) {
    // With entered 1, row 0 is compared with old row 0 and row 2 with old row 1. With entered 0,
    // from is -1 for the new row itself, but isNew chooses the new value and name there, so it is
    // not used as an index.
    const int from = c.entered < 0 || i < c.entered ? i : i - 1;  // the row that now stands here
    const bool isNew = i == c.entered;
    EXPECT_EQ(table[i].score, isNew ? c.value : c.rows[from]) << i;
    EXPECT_STREQ(table[i].name, isNew ? "Ann" : owners[from]) << i;
  }
}

// An equal score goes above the old one: 350000 against 500000, 350000, 100 takes row 1, moves the
// old 350000 to row 2 and drops the 100. Zero is compared like any other score, so the slow game
// still enters above a row that holds 0.
INSTANTIATE_TEST_SUITE_P(HighScores, ScoreTest,
                         ::testing::Values(ScoreCase{.name = "NewBestKeepsTheOldBestSecond",
                                                     .turn = 80,
                                                     .loserScore = 5,
                                                     .rows = {100, 100, 100},
                                                     .value = 2000 * 175,
                                                     .entered = 0},
                                           ScoreCase{.name = "EqualGoesAboveTheEqualRow",
                                                     .turn = 80,
                                                     .loserScore = 5,
                                                     .rows = {500000, 350000, 100},
                                                     .value = 350000,
                                                     .entered = 1},
                                           ScoreCase{.name = "IntoTheLastRow",
                                                     .turn = 80,
                                                     .loserScore = 5,
                                                     .rows = {900000, 800000, 100},
                                                     .value = 350000,
                                                     .entered = 2},
                                           ScoreCase{.name = "BelowAll",
                                                     .turn = 80,
                                                     .loserScore = 5,
                                                     .rows = {900000, 800000, 700000},
                                                     .value = 350000,
                                                     .entered = -1},
                                           ScoreCase{.name = "SlowGameScoresNothing",
                                                     .turn = 2001,
                                                     .loserScore = 0,
                                                     .rows = {100, 0, 5},
                                                     .value = 0,
                                                     .entered = 1}),
                         CaseName());

TEST_F(TurnTest, NextGameOfATournamentKeepsTheMatch) {
  save.tournament = 1;
  save.games[0] = 2;
  save.games[1] = 1;
  save.ptype[0] = PTYPE_COMPUTER;
  std::memcpy(save.header + 24, "keep!!", 6);
  const GAME_DATA before = save;
  std::vector<PERSONALITIES> drawn;
  // InitGame draws one personality for each side, side 0 first: 0 gives AI_AGGRESSIVE and 2 gives
  // AI_BALANCED.
  Dice({1, 3});  // Random(3) draws 0 then 2
  // Called with 0, it must keep the tournament, the standing, the kinds of side, the names and the
  // whole header, including the tail set above. The stones go back to 12 in lane 0 at each side's
  // own end, row 0 and row 14.
  InitGame(game, 0);
  EXPECT_EQ(save.tournament, 1);
  EXPECT_EQ(save.games[0], 2);
  EXPECT_EQ(save.ptype[0], PTYPE_COMPUTER);
  EXPECT_EQ(std::memcmp(save.names, before.names, sizeof save.names), 0);
  EXPECT_EQ(std::memcmp(save.header, before.header, sizeof save.header), 0);
  EXPECT_EQ(save.personality[0], AI_AGGRESSIVE);
  EXPECT_EQ(save.personality[1], AI_BALANCED);
  EXPECT_EQ(StonesOnSquare(game, 0, 0, 0), 12);
  EXPECT_EQ(StonesOnSquare(game, 0, 14, 1), 12);
}

// games0 is side 0's standing before the win that EndGame counts. over says whether the match ends
// with this game, which is so for a single game and for a decided tournament.
struct EndCase {
  const char* name;
  int16_t tournament, games0;
  int16_t entered, tournamentWinner;
  bool over;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndGameTest : public TurnTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndGameTest, CountsScoresAndSaysWhatFollows) {
  const EndCase& c = GetParam();
  save.tournament = c.tournament;
  save.games[0] = c.games0;
  // EndGame counts the final turn before it works out the score, so 79 becomes 80 and gives the
  // same 350000 as the score cases with turn 80 and a loser's 5.
  save.turn = 79;
  save.score[1] = 5;
  // 350000 falls between 900000 and 300000, so it takes row 1, B moves to row 2 and C drops off.
  HIGH_SCORES table[3] = {{"A", 900000}, {"B", 300000}, {"C", 100}};
  const GAME_END end = EndGame(game, 0, table);
  EXPECT_EQ(end.value, 350000);
  EXPECT_EQ(end.entered, c.entered);
  EXPECT_EQ(end.tournamentWinner, c.tournamentWinner);
  EXPECT_EQ(end.over, c.over);
  EXPECT_EQ(save.turn, 80);
  EXPECT_EQ(save.games[0], c.games0 + 1);
  EXPECT_EQ(table[1].score, 350000);
}

// The win takes side 0 from 1 to 2 in the second case, too few games to decide anything, and from
// 3 to 4 in the third, which wins the tournament.
INSTANTIATE_TEST_SUITE_P(Ends, EndGameTest,
                         ::testing::Values(EndCase{"OneGame", 0, 0, 1, -1, true},
                                           EndCase{"TournamentGoesOn", 1, 1, 1, -1, false},
                                           EndCase{"TournamentWon", 1, 3, 1, 0, true}),
                         CaseName());

// Two sides that always play their first offered move, through the rules alone.
class ScriptedMatch : public TurnTest {
 protected:
  // Goes through the squares lane by lane, lifts side p's stone from each and lets TakeStone fill
  // Moves. The first stone with any destination is moved to the last entry of that list; a stone
  // with none is put back before the next is tried.
  void PlayFirstMove() {
    const int16_t p = save.player;
    for (int16_t col = 0; col < kLanes; ++col) {
      for (int16_t row = 0; row < kRows; ++row) {
        // Stones on the goal row are done, and the home stack is tried only once, through lane 0.
        if (row == GoalRow(p) || (row == HomeRow(p) && col > 0) || StonesOnSquare(game, col, row, p) == 0) continue;
        save.HoldX = row == HomeRow(p) ? 0 : col;
        save.HoldY = row;
        TakeStone(game, col, row, p);
        if (save.moveCount > 0) {
          const MOVES m = save.Moves[save.moveCount - 1];
          // The last argument is 1 for a real move, and 0 below where the stone only returns to
          // its own square.
          PutStone(game, m.col, m.row, p, 1);
          save.HoldX = save.HoldY = -1;
          return;
        }
        PutStone(game, col, row, p, 0);
        save.HoldX = save.HoldY = -1;
      }
    }
    // Reaching this means CanMove or RollAndCheck disagrees with the moves TakeStone offers.
    FAIL() << "the side was said to be able to move, but nothing can";
  }
};

TEST_F(ScriptedMatch, AWholeTournamentGameEndsAndTheNextBegins) {
  SeedRandom(20261222);
  save.ptype[0] = save.ptype[1] = PTYPE_HUMAN;
  InitGame(game, 0);
  save.tournament = 1;
  int moves = 0;
  // InitGame keeps the standing, so the loop still sees the win after the next game has been set
  // up.
  while (save.games[0] + save.games[1] == 0) {
    ASSERT_LT(++moves, 5000) << "the game does not end";
    // Both dice at zero means the side has yet to roll. If the roll loses the turn, RollAndCheck
    // has already passed it on, and the next time round rolls for the other side.
    if (save.Dice[0] == 0 && save.Dice[1] == 0) {
      RollAndCheck(game);
      continue;
    }
    const int16_t p = save.player;
    PlayFirstMove();
    // FAIL returns only from PlayFirstMove, so the test has to stop itself.
    if (HasFatalFailure()) return;
    // Checked before CanMove: a side with 12 points has no stones left, and the other branch would
    // pass the turn instead of ending the game.
    if (save.score[p] > 11) {
      // One win does not decide a tournament, so over is false here and the next game is set up.
      if (!EndGame(game, p, nullptr).over) InitGame(game, 0);
    } else if (CanMove(game, p) == 0) {
      // A side that can still move keeps its turn and comes round again with the dice it has left.
      NextTurn(game);
    }
  }
  EXPECT_EQ(save.tournament, 1) << "the match goes on";
  EXPECT_EQ(save.turn, 0);
  EXPECT_EQ(save.score[0] + save.score[1], 0);
  EXPECT_EQ(StonesOnSquare(game, 0, 0, 0), 12);
  EXPECT_EQ(stackCount, 0);
}

}  // namespace
