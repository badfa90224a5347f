/*
 * Rates the computer's candidate moves by adding up weights and keeps the best one found so far.
 * InitMoveData resets an AI_MOVE and loads its personality's starting weights, TweakFactors counts
 * the stones and shifts those weights to suit the position, and GetMoveValue rates the
 * destinations reached from one square. The calls need that order: the shifts are added to the
 * weights in place, and the rating reads player numbers that TweakFactors stores in the context.
 * The AI_MOVE carries the best value from one GetMoveValue call to the next, so squares can be
 * tried in turn.
 */
#include <cstring>

#include "ai/ai.h"
#include "base/random.h"
#include "game/board.h"
#include "game/moves.h"

namespace {

// Starting weights by personality: aggressive, defensive, balanced.
constexpr int16_t kWeights[3][11] = {
    {50, 40, 30, 20, 10, 0, 10, 10, -10, -20, -10},
    {30, 50, 50, 10, 10, 0, 10, 10, -20, -20, -20},
    {40, 30, 20, 10, 10, 0, 10, 10, -10, -20, -20},
};

struct Change {
  // index is a place in AI_MOVE::factor; -1 marks an unused slot, which Apply skips.
  int16_t index, amount;
};

// The adjustments of one personality: the changes of each of the five conditions.
struct Tweaks {
  int16_t bound;  // k of the first condition
  // In the order Adjust tests them: set 0 excludes set 1, set 2 stands alone, and set 3 excludes
  // set 4, so at most three sets apply to one move.
  Change changes[5][3];
};

constexpr Tweaks kAggressive = {2,
                                {{{2, 10}, {8, -10}, {9, -10}},
                                 {{0, 20}, {1, 40}, {3, 20}},
                                 {{0, -10}, {7, 20}, {-1, 0}},
                                 {{1, 20}, {4, 20}, {-1, 0}},
                                 {{2, 10}, {9, -10}, {-1, 0}}}};
constexpr Tweaks kDefensive = {0,
                               {{{2, 20}, {8, -20}, {9, -20}},
                                {{0, 10}, {1, 20}, {-1, 0}},
                                {{0, -10}, {7, 30}, {-1, 0}},
                                {{1, 20}, {4, 10}, {-1, 0}},
                                {{2, 20}, {3, -10}, {9, -40}}}};
constexpr Tweaks kBalanced = {0,
                              {{{2, 10}, {8, -10}, {9, -20}},
                               {{0, 10}, {1, 30}, {3, 10}},
                               {{0, -10}, {7, 20}, {-1, 0}},
                               {{1, 20}, {4, 20}, {-1, 0}},
                               {{2, 10}, {9, -20}, {-1, 0}}}};

void Apply(AI_MOVE& move, const Change (&changes)[3]) {
  for (const Change& c : changes) {
    if (c.index >= 0) move.factor[c.index] = static_cast<int16_t>(move.factor[c.index] + c.amount);
  }
}

// A score lead counts from three points: 6 to 3 passes the first test, 5 to 3 does not. The stone
// test with bound 2 still passes with one stone more than the opponent (5 < 4 + 2); with bound 0
// it needs fewer.
void Adjust(const AI_CONTEXT& c, AI_MOVE& move, const Tweaks& t) {
  const AI_TWEAKS& me = c.me;
  const AI_TWEAKS& him = c.him;
  if (him.score + 2 < me.score || me.top + me.bottom < him.top + him.bottom + t.bound) {
    Apply(move, t.changes[0]);
  } else if (me.score + 2 < him.score) {
    Apply(move, t.changes[1]);
  }
  if (me.score + me.top + me.bottom < me.endzone) Apply(move, t.changes[2]);
  // bottom is the half next to the rated side's home for both players, so this asks whether the
  // opponent has stones there.
  if (him.bottom > 0) {
    Apply(move, t.changes[3]);
  } else if (him.score + him.top + him.bottom < him.endzone) {
    Apply(move, t.changes[4]);
  }
}

// Whether a position lies in the half next to the rated side's home.
bool NearHalf(int halfRow, int player, int row) { return player == 0 ? row <= halfRow : row >= halfRow; }

}  // namespace

void InitMoveData(AI_MOVE& move, int player, PERSONALITIES ai_type) {
  // A starting mark to beat; the squares below stay -1 until GetMoveValue takes a move.
  move.value = -100;
  move.ai = ai_type;
  move.player = static_cast<int16_t>(player);
  move.srow = move.scol = move.drow = move.dcol = move.die = -1;
  const int column = ai_type == AI_AGGRESSIVE ? 0 : ai_type == AI_DEFENSIVE ? 1 : 2;
  std::memcpy(move.factor, kWeights[column], sizeof move.factor);
}

void TweakAggressive(const AI_CONTEXT& c, AI_MOVE& move) { Adjust(c, move, kAggressive); }
void TweakDefensive(const AI_CONTEXT& c, AI_MOVE& move) { Adjust(c, move, kDefensive); }
void TweakBalanced(const AI_CONTEXT& c, AI_MOVE& move) { Adjust(c, move, kBalanced); }

void TweakFactors(const MATCH& m, AI_CONTEXT& c, AI_MOVE& move) {
  const GAME_DATA& save = m.save;
  AI_TWEAKS& me = c.me;
  AI_TWEAKS& him = c.him;
  me.top = me.bottom = him.top = him.bottom = 0;
  // Any player number but 0 becomes 1, which keeps the indices within the two sides.
  me.player = move.player == 0 ? 0 : 1;
  him.player = me.player == 0 ? 1 : 0;
  me.home = HomeRow(me.player);
  him.home = HomeRow(him.player);
  me.score = save.score[me.player];
  him.score = save.score[him.player];
  me.endzone = static_cast<int16_t>(StonesOnSquare(save, 0, me.home, me.player));
  him.endzone = static_cast<int16_t>(StonesOnSquare(save, 0, him.home, him.player));
  // Summed in locals: the board's bytes may alias the tallies, which would keep them in memory.
  const int mePlayer = me.player, himPlayer = him.player;
  int meTop = 0, meBottom = 0, himTop = 0, himBottom = 0;
  // Rows 0 and 14 are left out, so stones on the end rows count in neither half.
  for (int row = 1; row <= 13; ++row) {
    const bool near = NearHalf(c.halfRow, mePlayer, row);
    for (int col = 0; col < kLanes; ++col) {
      const SQUARE_DATA& square = save.squares[col][row];
      if (near) {
        meBottom += square.stones[mePlayer];
        himBottom += square.stones[himPlayer];
      } else {
        meTop += square.stones[mePlayer];
        himTop += square.stones[himPlayer];
      }
    }
  }
  me.top = static_cast<int16_t>(meTop);
  me.bottom = static_cast<int16_t>(meBottom);
  him.top = static_cast<int16_t>(himTop);
  him.bottom = static_cast<int16_t>(himBottom);
  if (move.ai == AI_AGGRESSIVE) TweakAggressive(c, move);
  else if (move.ai == AI_DEFENSIVE) TweakDefensive(c, move);
  else TweakBalanced(c, move);
}

void GetMoveValue(MATCH& m, const AI_CONTEXT& c, AI_MOVE& move, int row, int col) {
  const GAME_DATA& save = m.save;
  const int16_t p = move.player;
  const int16_t* f = move.factor;
  const int src = StonesOnSquare(save, static_cast<int16_t>(col), static_cast<int16_t>(row), p);
  if (src <= 0) return;
  if ((row == 0 || row == 14) && col != 0) return;

  // Fills save.Moves and save.moveCount, which the loop reads through the reference to m.save.
  MakeMoves(m, static_cast<int16_t>(col), static_cast<int16_t>(row), p);
  // What every destination reads, once: the square it leaves and the half it leaves from.
  const int mePlayer = c.me.player, himPlayer = c.him.player, half = c.halfRow;
  const int fromRow = p == 0 ? (row <= half ? f[7] : f[6]) : (row < half ? f[6] : f[7]);
  const int count = save.moveCount;
  for (int i = 0; i < count; ++i) {
    const int dr = save.Moves[i].row;
    const int dc = save.Moves[i].col;
    const int mine =
        StonesOnSquare(save, static_cast<int16_t>(dc), static_cast<int16_t>(dr), static_cast<int16_t>(mePlayer));
    const int his =
        StonesOnSquare(save, static_cast<int16_t>(dc), static_cast<int16_t>(dr), static_cast<int16_t>(himPlayer));
    int v = 0;
    bool end = false, cap = false, dbl = false;
    if (dr == 0 || dr == 14) {
      v += f[0];
      end = true;
    }
    if (his == 1) {
      v += f[1];
      cap = true;
    }
    if (mine == 1) {
      v += f[2];
      dbl = true;
    }
    // Leaving a pair breaks it up: one stone stays behind alone.
    if (src == 2) v += f[8];
    if (mine == 0) v += f[9];
    // In the near half a capture earns f[1] twice, while joining a single stone within rows 0 to 2
    // (player 0) or 12 to 14 gives f[2] back.
    if (p == 0 ? dr <= half : dr >= half) {
      v += f[4];
      if (cap) v += f[1];
      if (dbl && (p == 0 ? dr < 3 : dr > 11)) v -= f[2];
    } else {
      v += f[3];
      // d is the distance from the far end row. Landing there without a stone of one's own adds
      // f[10] / d in whole numbers: -20 gives -20 at d = 1 and -10 at d = 2. Up to d = 4 the
      // capture bonus is cancelled.
      const int d = p == 0 ? 14 - dr : dr;
      if (d > 0 && d < 3 && mine == 0) v += f[10] / d;
      if (d > 0 && d < 5 && his == 1) v -= f[1];
    }
    v += fromRow;

    bool take = v > move.value;
    // Equal ratings: a capture goes to the row nearer the mover's home, a doubling or end-row move
    // to the one further away.
    if (v == move.value) {
      const bool further = p == 0 ? move.drow < dr : move.drow > dr;
      if (cap) {
        take = p == 0 ? move.drow > dr : move.drow < dr;
      } else if (dbl || end) {
        take = further;
      } else {
        take = further && (move.ai == AI_AGGRESSIVE || save.Moves[i].die <= move.die);
        if (!take) {
          // The remaining ties are drawn by lot; halving r favours a move into lane 1 when the
          // best so far is elsewhere.
          int r = Random(100);
          if (dc == 1 && move.dcol != 1) r /= 2;
          take = Random(100) >= r;
        }
      }
    }
    if (take) {
      move.value = static_cast<int16_t>(v);
      move.srow = static_cast<int16_t>(row);
      move.scol = static_cast<int16_t>(col);
      move.drow = static_cast<int16_t>(dr);
      move.dcol = static_cast<int16_t>(dc);
      move.die = save.Moves[i].die;
    }
  }
}
