/*
 * Carries a game from its opening position through rolls and turns to its final score, working on
 * the MATCH it is handed. Dice reach the doubles limiter through one draw callback, whether they
 * come from Random, a caller's single die or a caller's pair. A roll leaves its dice in the save
 * until NextTurn clears them and swaps sides. EndGame counts the finished turn and the won game
 * first, because the score and the tournament check read those counters.
 */
#include "game/turns.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/undo.h"

namespace {

// Counters stop at the largest 16-bit value: a wrapped one would be negative, and a game
// saved with it would not load again.
void CountUp(int16_t& counter) {
  if (counter < INT16_MAX) ++counter;
}

}  // namespace

namespace {

int16_t RandomDie(void* /*data*/) { return static_cast<int16_t>(Random(6) + 1); }

// Two dice from a source of one die at a time, the first die first.
struct DieByDie {
  DieSource die;
  void* data;
};
bool TwoDice(void* data, int16_t dice[2]) {
  const auto* from = static_cast<const DieByDie*>(data);
  dice[0] = from->die(from->data);
  dice[1] = from->die(from->data);
  return true;
}

}  // namespace

// Repeats the limiter's test in RollDiceFrom without rolling, so the two must change together. At
// a counter of 1 a person's double stands and a computer's does not.
bool DoubleStands(const MATCH& m, int16_t player) {
  const int16_t counter = m.doubles[player];
  if (counter < 0) return false;
  return m.save.ptype[player] == PTYPE_COMPUTER ? counter == 0 : counter <= 1;
}

int16_t RollDice(MATCH& m) { return RollDiceFrom(m, RandomDie, nullptr); }

int16_t RollDiceFrom(MATCH& m, DieSource die, void* data) {
  DieByDie from{die, data};
  return RollDiceFrom(m, TwoDice, &from);
}

// The counter in doubles[p] goes up by one for each double that stands, and a plain roll does not
// reset it. For a person it runs 0, 1, 2; the next double sets it to -3 and is rolled again. While
// it is negative no double stands, and a call that refused one in that state moves it one step
// towards 0, so three such calls lead from -3 back to 0.
int16_t RollDiceFrom(MATCH& m, DICE_DRAW draw, void* data) {
  GAME_DATA& save = m.save;
  int16_t* doubles = m.doubles;
  const int16_t p = save.player;
  bool refusedWhileNegative = false;
  for (;;) {
    if (!draw(data, save.Dice)) return -1;
    if (save.Dice[0] != save.Dice[1]) break;
    if (doubles[p] < 0) {
      refusedWhileNegative = true;
      continue;
    }
    if (save.ptype[p] == PTYPE_COMPUTER) {
      if (doubles[p] > 0) {
        doubles[p] = -4;
        continue;
      }
    } else if (doubles[p] > 1) {
      doubles[p] = -3;
      continue;
    }
    break;
  }
  // One step per call, however many doubles were refused in it.
  if (refusedWhileNegative) ++doubles[p];

  if (save.Dice[0] == save.Dice[1]) {
    ++doubles[p];
    return 1;
  }
  return 0;
}

int16_t RollAndCheck(MATCH& m) { return RollAndCheckFrom(m, RandomDie, nullptr); }

int16_t RollAndCheckFrom(MATCH& m, DieSource die, void* data) {
  const int16_t isDouble = RollDiceFrom(m, die, data);
  if (isDouble == 1 || CanMove(m, m.save.player) == 0) {
    NextTurn(m);
    return 0;
  }
  return 1;
}

TURN_PASS NextTurn(MATCH& m, bool handDice) {
  GAME_DATA& save = m.save;
  TURN_PASS pass;
  // A stone still in hand (a roll lost while it was carried) goes back where it came from
  // rather than vanishing with the turn.
  if (Carrying(save)) {
    PutStone(m, save.HoldX, save.HoldY, save.player, 0);
    pass.returned = true;
  }
  // Cleared only now, since putting the stone back needs HoldX and HoldY.
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  save.Dice[0] = save.Dice[1] = 0;
  ResetMoveList(m);
  CountUp(save.turn);
  save.player = OtherSide(save.player);
  pass.next = save.ptype[save.player];
  // Random is drawn here only for a person with handDice set, so a replay uses up no number. 95 to
  // 99 out of 0 to 99 is one chance in twenty.
  if (pass.next == PTYPE_HUMAN && handDice) pass.giveDice = Random(100) >= 95;
  return pass;
}

void InitGame(MATCH& m, int16_t tourney) {
  GAME_DATA& save = m.save;
  if (tourney == 1) {
    save.tournament = 0;
    // Only the text, the end-of-file mark and its terminator: the last six bytes stay.
    std::snprintf(save.header, 24, "%s%c", kSaveHeader, 0x1A);
    for (int16_t p = 0; p < 2; ++p) {
      save.games[p] = 0;
      save.ptype[p] = PTYPE_HUMAN;
      if (save.names[p][0] == '\0') std::snprintf(save.names[p], sizeof save.names[p], "Player #%d", p + 1);
    }
    save.ptype[1] = PTYPE_COMPUTER;
  }
  save.turn = 0;
  save.player = 0;
  for (int p = 0; p < 2; ++p) {
    m.doubles[p] = 0;
    save.score[p] = 0;
    save.personality[p] = static_cast<PERSONALITIES>(Random(3));
  }
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  save.Dice[0] = save.Dice[1] = 0;
  ResetMoveList(m);
  std::memset(save.squares, 0, sizeof save.squares);
  save.squares[0][0].stones[0] = kStonesPerSide;
  save.squares[0][14].stones[1] = kStonesPerSide;
  ClearMoves(m);
}

GAME_END EndGame(MATCH& m, int16_t player, HIGH_SCORES* table) {
  GAME_DATA& save = m.save;
  GAME_END end;
  CountUp(save.turn);
  CountUp(save.games[player]);
  end.value = CheckScore(m, player, table, &end.entered);
  if (save.tournament == 1) {
    end.tournamentWinner = CheckTourney(m);
    end.over = end.tournamentWinner >= 0;
  }
  return end;
}

int16_t CheckTourney(const MATCH& m) {
  const GAME_DATA& save = m.save;
  const int16_t leader = save.games[0] > save.games[1] ? 0 : 1;
  const int max = save.games[leader];
  const int min = save.games[OtherSide(leader)];
  // On a tie the leader is side 1, but a lead of 0 fails this test. 3 to 1 wins (4 games, lead 2);
  // 2 to 0 is too few games and 3 to 2 too small a lead.
  if (save.tournament == 1 && max + min >= 4 && max - min >= 2) return leader;
  return -1;
}

int32_t CheckScore(const MATCH& m, int16_t player, HIGH_SCORES* table, int16_t* entered) {
  const GAME_DATA& save = m.save;
  const int32_t left = kStonesPerSide - save.score[OtherSide(player)];
  // The division drops its remainder before the multiplying: at turn 30 with 5 stones left, 2000 /
  // 30 is 66, and 66 * 5 * 2000 gives 660000. The turn must not be 0, which is why EndGame counts
  // it up first; past turn 2000 the score is 0.
  const int32_t value = 2000 * ((2000 / static_cast<int32_t>(save.turn)) * left);
  if (entered != nullptr) *entered = -1;
  if (table == nullptr) return value;
  for (int16_t i = 0; i < 3; ++i) {
    // An equal score goes in above the older one.
    if (table[i].score <= value) {
      // The rows from here on move down one; the last drops off.
      for (int j = 2; j > i; --j) table[j] = table[j - 1];
      table[i].score = value;
      std::memcpy(table[i].name, save.names[player], sizeof table[i].name);
      table[i].name[sizeof table[i].name - 1] = '\0';
      if (entered != nullptr) *entered = i;
      break;
    }
  }
  return value;
}

int16_t Winner(const GAME_DATA& g) {
  for (int16_t p = 0; p < 2; ++p) {
    if (g.score[p] > 11) return p;
  }
  return -1;
}
