/*
 * Builds one whole record with a stone in hand, and two tables of small edits to it: those a
 * loader has to turn down and those it has to take. An edit works on a record handed in by
 * reference, while PlayableRecord and HoldFrom go through the shared save, since the move rules
 * work on the match that holds it. The tables are function-local statics, built on the first call
 * and handed out by reference after that.
 */
#include "tests/game/hostile_records.h"

#include <cstring>

#include "game/board.h"
#include "game/moves.h"
#include "tests/game/fixture.h"

namespace {

void SetHome(GAME_DATA& g, int p, int n) { g.squares[0][p == 0 ? 0 : 14].stones[p] = static_cast<uint8_t>(n); }

// The held stone back on its square, nothing in hand.
void PutBack(GAME_DATA& g) {
  ++g.squares[g.HoldX][g.HoldY].stones[g.player];
  g.HoldX = g.HoldY = -1;
  g.moveCount = 0;
  for (MOVES& m : g.Moves) m = MOVES{-1, -1, -1};
}

// Holds a stone of side 0 from (col, row) instead, with the destinations lifting it gives.
void HoldFrom(GAME_DATA& g, int16_t col, int16_t row) {
  PutBack(g);
  // MakeMoves works on a match, so g is swapped into the shared one for the call and save is
  // restored afterwards. That is why g must not be save itself: the last line would undo the work.
  const GAME_DATA kept = save;
  save = g;
  // Home stones sit in lane 0, so row 0 ignores col here, while MakeMoves still gets it as given.
  --save.squares[row == 0 ? 0 : col][row].stones[0];
  save.HoldX = row == 0 ? 0 : col;
  save.HoldY = row;
  MakeMoves(game, col, row, 0);
  g = save;
  save = kept;
}

// Side p has brought all twelve stones home to its goal.
void AllScored(GAME_DATA& g, int p) {
  // A held stone goes back first, so the record ends with nothing in hand and, if the stone is the
  // other side's, that side keeps its twelve. The check matters for a second call, as in
  // TwelveToTwelve, where HoldX is already -1 and names no square.
  if (g.HoldX != -1) PutBack(g);
  for (auto& lane : g.squares) {
    for (SQUARE_DATA& sq : lane) sq.stones[p] = 0;
  }
  g.score[p] = kStonesPerSide;
}

}  // namespace

GAME_DATA PlayableRecord() {
  // Three stones of side 0 and two of side 1 are listed, so nine and ten wait at home. One of side
  // 0's then goes into the hand, and a count must include it to reach twelve.
  PlaceStones({{1, 5, 0, 1}, {2, 9, 1, 2}, {0, 3, 0, 2}}, 3, 4);
  save.turn = 17;
  save.tournament = 1;
  save.games[1] = 2;
  save.HoldX = 1;
  save.HoldY = 5;
  TakeStone(game, 1, 5, 0);
  return save;
}

const std::vector<RecordCase>& RefusedRecords() {
  static const std::vector<RecordCase> cases = {
      {"OtherHeader", [](GAME_DATA& g) { std::memcpy(g.header, "Wopple? Save Game Fx", 20); }},
      {"Player", [](GAME_DATA& g) { g.player = 2; }},
      {"PlayerType", [](GAME_DATA& g) { g.ptype[1] = static_cast<PLAYER_TYPES>(3); }},
      {"Personality", [](GAME_DATA& g) { g.personality[0] = static_cast<PERSONALITIES>(-1); }},
      {"PersonalityBeyondTheExpert", [](GAME_DATA& g) { g.personality[1] = static_cast<PERSONALITIES>(4); }},
      {"Die", [](GAME_DATA& g) { g.Dice[1] = 7; }},
      {"MoveCount", [](GAME_DATA& g) { g.moveCount = 25; }},
      {"MoveEntry", [](GAME_DATA& g) { g.Moves[0].col = 3; }},
      {"MoveDie", [](GAME_DATA& g) { g.Moves[1].die = -1; }},
      {"HeldHalfway", [](GAME_DATA& g) { g.HoldY = -1; }},
      {"HeldOffBoard", [](GAME_DATA& g) { g.HoldY = 15; }},
      {"Score", [](GAME_DATA& g) { g.score[0] = 13; }},
      {"NameUnterminated", [](GAME_DATA& g) { std::memset(g.names[1], 'x', 12); }},
      {"NegativeTurn", [](GAME_DATA& g) { g.turn = -1; }},
      {"TooManyStones", [](GAME_DATA& g) { SetHome(g, 1, 11); }},
      {"TooFewStones", [](GAME_DATA& g) { SetHome(g, 0, 7); }},
      {"HeldStoneNotCounted", [](GAME_DATA& g) { g.HoldX = g.HoldY = -1; }},
      {"BothSidesOnASquare",
       [](GAME_DATA& g) {
         g.squares[2][9].stones[0] = 1;
         SetHome(g, 0, 7);
       }},
      {"ThreeOnASquare",
       [](GAME_DATA& g) {
         g.squares[2][9].stones[1] = 3;
         // Three on the square and nine at home still make twelve, so only the stack breaks a
         // rule.
         SetHome(g, 1, 9);
       }},
      {"StoneInGoal",
       [](GAME_DATA& g) {
         g.squares[0][14].stones[0] = 1;
         SetHome(g, 0, 7);
       }},
      {"UnusedLaneOfHome",
       [](GAME_DATA& g) {
         g.squares[1][0].stones[0] = 1;
         SetHome(g, 0, 7);
       }},
      // A held stone no side could have lifted.
      {"HeldFromItsOwnGoal",
       [](GAME_DATA& g) {
         g.HoldX = 0;
         g.HoldY = 14;
       }},
      {"HeldFromHomeInLane2",
       [](GAME_DATA& g) {
         g.HoldX = 2;
         g.HoldY = 0;
       }},
      {"HeldFromTheOtherSidesSquare",
       [](GAME_DATA& g) {
         g.HoldX = 2;
         g.HoldY = 9;
       }},
      {"HeldMakingThreeOnASquare",
       [](GAME_DATA& g) {
         // Lifting from the pair leaves one there; adding one from home makes two on the square
         // and a third in hand, with the side's total unchanged.
         HoldFrom(g, 0, 3);
         ++g.squares[0][3].stones[0];
         --g.squares[0][0].stones[0];
       }},
      {"HeldWithoutDice", [](GAME_DATA& g) { g.Dice[0] = g.Dice[1] = 0; }},
      {"HeldWithItsHomeOffered",
       [](GAME_DATA& g) {
         g.Moves[0] = MOVES{0, 0, 0};
       }},
      {"HeldWithTheGoalOffered",
       [](GAME_DATA& g) {
         // Row 14 is out of reach: from row 5, 3 and 4 together come to row 12 at most.
         g.Moves[g.moveCount++] = MOVES{14, 1, 2};
       }},
      {"HeldWithADestinationMissing",
       [](GAME_DATA& g) {
         // The freed slot is blanked too, so the list is well formed and merely one short.
         g.Moves[--g.moveCount] = MOVES{-1, -1, -1};
       }},
      // Games that would never end.
      {"TwelveToTwelve",
       [](GAME_DATA& g) {
         AllScored(g, 0);
         AllScored(g, 1);
       }},
      {"TwelveForTheSideNotToMove", [](GAME_DATA& g) { AllScored(g, 1); }},
      {"NegativeStanding", [](GAME_DATA& g) { g.games[0] = -30000; }},
      {"TournamentAlreadyWon",
       [](GAME_DATA& g) {
         g.games[0] = 4;
         g.games[1] = 1;
       }},
      // A name is text: a line break would end up in the settings file's high scores.
      {"NameWithALineBreak", [](GAME_DATA& g) { std::strcpy(g.names[0], "Ann\n[Game]"); }},
      {"NameWithAControlCharacter", [](GAME_DATA& g) { g.names[1][1] = 0x7F; }},
  };
  return cases;
}

const std::vector<RecordCase>& AcceptedRecords() {
  static const std::vector<RecordCase> cases = {
      {"AsSaved", [](GAME_DATA&) {}},
      {"HeldFromHome", [](GAME_DATA& g) { HoldFrom(g, 0, 0); }},
      {"HeldWithOneDieLeft",
       [](GAME_DATA& g) {
         PutBack(g);
         g.Dice[0] = 0;
         HoldFrom(g, 1, 5);
       }},
      {"NothingHeld", [](GAME_DATA& g) { PutBack(g); }},
      {"LastTurnThereIs", [](GAME_DATA& g) { g.turn = INT16_MAX; }},
      {"AGamePlayedToItsEnd", [](GAME_DATA& g) { AllScored(g, 0); }},
      {"TournamentStillOpen",
       [](GAME_DATA& g) {
         g.games[0] = 3;
         g.games[1] = 2;
       }},
      {"NameInLatin1", [](GAME_DATA& g) { std::strcpy(g.names[0], "Ren\xE9"); }},
      {"PlayedByTheExpert", [](GAME_DATA& g) { g.personality[1] = AI_EXPERT; }},
  };
  return cases;
}
