/*
 * Plays recorded steps under the rules of the game. ReplayTo feeds a copy of the start to
 * ReplayPlay, which checks each step against the dice and position before changing the match; both
 * dice at zero mean that no roll is waiting.
 */
#include "game/replay.h"

#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

int16_t TakeRoll(MATCH& m, int16_t d0, int16_t d1) {
  m.save.Dice[0] = d0;
  m.save.Dice[1] = d1;
  if (d0 != d1) return 0;
  ++m.doubles[m.save.player];
  return 1;
}

bool ReplayPlay(MATCH& m, const PLAY& play) {
  GAME_DATA& g = m.save;
  if (Winner(g) >= 0 || Carrying(g)) return false;
  const int16_t p = g.player;
  const bool rolled = g.Dice[0] != 0 || g.Dice[1] != 0;
  switch (play.kind) {
    case PLAY_ROLL: {
      if (rolled || !InRange(play.a, 1, 6) || !InRange(play.b, 1, 6)) return false;
      if (TakeRoll(m, play.a, play.b) == 1 || CanMove(m, p) == 0) NextTurn(m, false);
      return true;
    }
    case PLAY_MOVE: {
      if (!rolled || !InRange(play.a, 0, kLanes - 1) || !InRange(play.b, 0, kRows - 1) ||
          !InRange(play.c, 0, kLanes - 1) || !InRange(play.d, 0, kRows - 1)) {
        return false;
      }
      const int16_t col = play.b == HomeRow(p) ? 0 : play.a;
      if (play.b == GoalRow(p) || StonesOnSquare(m, col, play.b, p) == 0) return false;
      // The move is tried on a copy, so a refusal leaves the match unchanged. Lifting comes first
      // because it builds the list that MoveValid searches.
      MATCH next = m;
      LiftStone(next, col, play.b);
      if (MoveValid(next, play.c, play.d) != CUR_MOVE) return false;
      DropStone(next, play.c, play.d, 1);
      // A winning move keeps the turn, so the winner is still the side to move.
      if (Winner(next.save) < 0 && CanMove(next, p) == 0) NextTurn(next, false);
      m = next;
      return true;
    }
    case PLAY_PASS:
      if (!rolled) return false;
      NextTurn(m, false);
      return true;
  }
  return false;
}

MATCH ReplayTo(const MATCH& start, const std::vector<PLAY>& plays, size_t n) {
  MATCH m = start;
  // An n beyond the list plays all of it, and a refused step ends the replay at the position
  // reached.
  for (size_t i = 0; i < n && i < plays.size(); ++i) {
    if (!ReplayPlay(m, plays[i])) break;
  }
  return m;
}
