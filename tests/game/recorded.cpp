/*
 * Plays a match with the computer's move chooser and keeps, for each roll, move or pass, the PLAY
 * and the save right after it, so plays and after have equal length and matching indexes.
 */
#include "tests/game/recorded.h"

#include "ai/ai.h"
#include "base/random.h"
#include "game/moves.h"
#include "game/turns.h"

MATCH ComputerGame(uint32_t seed) {
  SeedRandom(seed);
  MATCH m;
  InitGame(m, 1);
  m.save.ptype[0] = PTYPE_COMPUTER;
  return m;
}

Recorded RecordFrom(const MATCH& start, int turnLimit) {
  Recorded r;
  MATCH m = start;
  r.start = m;
  auto keep = [&](PLAY play) {
    r.plays.push_back(play);
    r.after.push_back(m.save);
  };
  while (Winner(m.save) < 0 && m.save.turn < turnLimit) {
    const int16_t lost = RollDice(m);
    // Copied now, before NextTurn gets a chance to change the dice.
    const PLAY roll{PLAY_ROLL, m.save.Dice[0], m.save.Dice[1], 0, 0};
    if (lost == 1 || CanMove(m, m.save.player) == 0) {
      NextTurn(m);
      keep(roll);
      continue;
    }
    keep(roll);
    for (;;) {
      AI_MOVE move;
      if (!DoComputerMove(m, move)) {
        NextTurn(m);
        keep(PLAY{PLAY_PASS, 0, 0, 0, 0});
        break;
      }
      MakeMove(m, move, 1);
      const int16_t p = m.save.player;
      const bool passes = Winner(m.save) < 0 && CanMove(m, p) == 0;
      // Passing comes before keeping, so the save stored with a turn's last move already belongs
      // to the next side.
      if (passes) NextTurn(m);
      keep(PLAY{PLAY_MOVE, move.scol, move.srow, move.dcol, move.drow});
      if (passes || Winner(m.save) >= 0) break;
    }
  }
  return r;
}

Recorded RecordGame(uint32_t seed) { return RecordFrom(ComputerGame(seed)); }
