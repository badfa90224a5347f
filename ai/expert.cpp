#include "ai/expert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"

namespace {

// One move of a turn: from a square to a destination, spending a die code.
struct STEP {
  int16_t srow = -1, scol = -1, drow = -1, dcol = -1, die = -1;
};
// A way to play a turn: its moves, at most one per die.
struct PATH {
  int count = 0;
  STEP step[2];
};

// Every way to play the side's turn from here, move by move with the rules' own calls on
// copies of the match, until the dice are used, none can be used or the side has won.
// visit(end, path, won) hears of each end (the same end may come by several ways) and
// returns false to stop the search; then ExpandTurn returns false too.
template <class Visit>
bool ExpandTurn(const MATCH& m, int16_t p, Visit& visit, const PATH& before = PATH{}) {
  const GAME_DATA& g = m.save;
  const int16_t home = HomeRow(p);
  const int16_t goal = GoalRow(p);
  const int16_t step = Direction(p);
  for (int16_t row = home; row != goal; row = static_cast<int16_t>(row + step)) {
    const int16_t lanes = row == home ? 1 : kLanes;
    for (int16_t col = 0; col < lanes; ++col) {
      if (g.squares[col][row].stones[p] == 0) continue;
      MATCH lifted = m;
      lifted.save.HoldX = col;
      lifted.save.HoldY = row;
      TakeStone(lifted, col, row, p);
      const int16_t count = lifted.save.moveCount;
      int16_t goalDie = -1;  // the die code of the goal's lane already tried
      for (int16_t i = 0; i < count; ++i) {
        const MOVES e = lifted.save.Moves[i];
        if (e.row == goal) {
          // The goal's three lanes are one place; they differ only when they spend
          // different dice.
          if (e.die == goalDie) continue;
          goalDie = e.die;
        }
        MATCH next = lifted;
        DropStone(next, e.col, e.row, 0);
        PATH here = before;
        if (here.count < 2) here.step[here.count++] = STEP{row, col, e.row, e.col, e.die};
        bool more;
        if (next.save.score[p] > 11) more = visit(next, here, true);
        else if (CanMove(next, p) == 0) more = visit(next, here, false);
        else more = ExpandTurn(next, p, visit, here);
        if (!more) return false;
      }
    }
  }
  return true;
}

double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// A position's board and scores as 64 bits, for telling ends apart.
uint64_t EndKey(const GAME_DATA& g) {
  uint64_t words[12] = {};
  std::memcpy(words, g.squares, sizeof g.squares);
  uint64_t h = static_cast<uint64_t>(g.score[0]) << 8 | static_cast<uint64_t>(g.score[1]);
  for (uint64_t w : words) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return h;
}

// The ends of one turn seen so far, by key: most ends come by more than one way (two
// stones moved in either order), and each is rated once.
class SEEN_ENDS {
 public:
  // Forgets every key: the slots of an older round count as free.
  void Clear() {
    used_ = 0;
    if (++round_ == 0) {
      std::memset(rounds_, 0, sizeof rounds_);
      round_ = 1;
    }
  }
  // True the first time a key is offered.
  bool Insert(uint64_t key) {
    if (used_ * 2 >= kSlots) return true;  // full enough: rate the rest again rather than search long
    for (size_t i = key & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      if (rounds_[i] != round_) {
        rounds_[i] = round_;
        keys_[i] = key;
        ++used_;
        return true;
      }
      if (keys_[i] == key) return false;
    }
  }

 private:
  static constexpr size_t kSlots = 2048;
  uint64_t keys_[kSlots] = {};
  uint32_t rounds_[kSlots] = {};
  uint32_t round_ = 0;
  size_t used_ = 0;
};

double Logit(double p) { return std::log(p / (1 - p)); }

constexpr int kRolls = 15;  // the distinct rolls that are not doubles
// A turn whose bound comes within this of the best so far is searched to the end, so that
// rounding never changes the choice.
constexpr double kCutSlack = 1e-5;

// The working values of one choice: the ends of a reply seen so far, and for each roll of
// the other side the reply that was best against the last turn searched, tried first
// against the next one.
struct EXPERT_WORK {
  SEEN_ENDS seen;
  PATH killer[kRolls];
};

// Plays a reply found against another turn, if the rules allow it here as a whole turn.
// False when a move is not offered or the turn would not be over after it.
bool Replay(MATCH& m, int16_t o, const PATH& path, bool& won) {
  won = false;
  if (path.count == 0) return false;
  for (int i = 0; i < path.count; ++i) {
    const STEP& s = path.step[i];
    if (StonesOnSquare(m, s.scol, s.srow, o) == 0) return false;
    m.save.HoldX = s.scol;
    m.save.HoldY = s.srow;
    TakeStone(m, s.scol, s.srow, o);
    if (MoveValid(m, s.dcol, s.drow) != CUR_MOVE) return false;
    DropStone(m, s.dcol, s.drow, 0);
    if (m.save.score[o] > 11) {
      won = true;
      return true;
    }
    if (CanMove(m, o) == 0) return true;
  }
  return false;  // the rules would have the other side go on moving
}

// The chance that p, whose turn ended in `end`, wins once the other side has rolled and
// played the reply the evaluation rates best for it. The search of a turn that cannot
// reach `cutoff` any more stops: then the result is at most `cutoff`, and only that is
// certain. A roll's share is at most what the reply that was best against the last turn
// leaves (the other side does at least as well as that reply); with those bounds most
// turns that are worse than the best so far stop early.
double AfterReplies(const MATCH& end, int16_t p, const EXPERT_WEIGHTS& w, EXPERT_WORK& work, double cutoff) {
  const int16_t o = OtherSide(p);
  MATCH reply = end;
  QuietNextTurn(reply);
  // A roll the other side cannot use, or a double, leaves the board as it is.
  const double lost = 1 - ExpertWinChance(end.save, o, w);
  const bool doubles = DoubleStands(reply, o);
  const double each = doubles ? 2.0 / 36 : 2.0 / 30;
  double total = doubles ? lost * 6 / 36 : 0;

  // Each roll's share at most, and whether that is already its value.
  double bound[kRolls];
  bool exact[kRolls];
  int16_t dice[kRolls][2];
  double open = 0;  // the bounds of the rolls still to search, added up
  int r = 0;
  for (int16_t a = 1; a <= 6; ++a) {
    for (int16_t b = static_cast<int16_t>(a + 1); b <= 6; ++b, ++r) {
      dice[r][0] = b;
      dice[r][1] = a;
      reply.save.Dice[0] = b;
      reply.save.Dice[1] = a;
      exact[r] = false;
      bound[r] = 1;
      if (CanMove(reply, o) == 0) {
        exact[r] = true;
        bound[r] = lost;
      } else if (cutoff >= 0) {
        MATCH probe = reply;
        bool won = false;
        if (Replay(probe, o, work.killer[r], won)) bound[r] = won ? 0 : 1 - ExpertWinChance(probe.save, o, w);
      }
      open += each * bound[r];
    }
  }
  if (total + open < cutoff - kCutSlack) return total + open;

  for (r = 0; r < kRolls; ++r) {
    open -= each * bound[r];
    if (exact[r]) {
      total += each * bound[r];
      continue;
    }
    reply.save.Dice[0] = dice[r][0];
    reply.save.Dice[1] = dice[r][1];
    // Each reply found only lowers this roll's share; once one as good for the other side
    // as `stop` turns up, the turn cannot reach the cutoff even if the rolls still to come
    // bring all their bounds.
    const double room = (cutoff - kCutSlack - total - open) / each;  // what this roll must bring
    if (room > bound[r]) return total + open + each * bound[r];
    const float stop = room <= 0 ? std::numeric_limits<float>::infinity() : static_cast<float>(Logit(1 - room));
    float best = -std::numeric_limits<float>::infinity();
    PATH bestPath;
    bool won = false;
    work.seen.Clear();
    auto visit = [&](const MATCH& after, const PATH& path, bool hasWon) {
      if (hasWon) {
        won = true;
        bestPath = path;
        return false;  // the roll is worth nothing: no need to look further
      }
      if (work.seen.Insert(EndKey(after.save))) {
        const float v = ExpertLogit(after.save, o, w);
        if (v > best) {
          best = v;
          bestPath = path;
        }
      }
      return best < stop;
    };
    const bool whole = ExpandTurn(reply, o, visit);
    work.killer[r] = bestPath;
    const double share = won ? 0 : 1 - Sigmoid(best);
    if (!whole && !won) return total + open + each * share;
    total += each * share;
  }
  return total;
}

struct CANDIDATE {
  MATCH end;
  STEP first;
  bool won = false;
  float logit = 0;
  double value = 0;
};

// Two ends are the same position when the board and the scores are.
bool SameEnd(const GAME_DATA& a, const GAME_DATA& b) {
  return a.score[0] == b.score[0] && a.score[1] == b.score[1] &&
         std::memcmp(a.squares, b.squares, sizeof a.squares) == 0;
}

}  // namespace

bool ExpertChooseMove(const MATCH& m, const EXPERT_SEARCH& s, EXPERT_CHOICE& out) {
  MATCH start = m;
  ReturnStone(start);  // a stone in hand goes back: the whole move is chosen afresh
  const int16_t p = start.save.player;
  if (CanMove(start, p) == 0) return false;
  const EXPERT_WEIGHTS& w = *s.weights;

  const std::unique_ptr<EXPERT_WORK> work = std::make_unique<EXPERT_WORK>();
  std::vector<CANDIDATE> candidates;
  std::vector<uint64_t> keys;
  candidates.reserve(256);
  keys.reserve(256);
  auto collect = [&](const MATCH& end, const PATH& path, bool won) {
    const uint64_t key = EndKey(end.save);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key && SameEnd(candidates[i].end.save, end.save)) return true;
    }
    keys.push_back(key);
    CANDIDATE c;
    c.end = end;
    c.first = path.step[0];
    c.won = won;
    candidates.push_back(c);
    return true;
  };
  ExpandTurn(start, p, collect);
  if (candidates.empty()) return false;

  // A turn that wins is played at once; the rest are ranked by the evaluation.
  const CANDIDATE* best = nullptr;
  for (const CANDIDATE& c : candidates) {
    if (c.won) {
      best = &c;
      break;
    }
  }
  out.turns = static_cast<int>(candidates.size());
  out.searched = 0;
  if (best == nullptr) {
    for (CANDIDATE& c : candidates) c.logit = ExpertLogit(c.end.save, p, w);
    std::vector<CANDIDATE*> order;
    order.reserve(candidates.size());
    for (CANDIDATE& c : candidates) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(),
                     [](const CANDIDATE* a, const CANDIDATE* b) { return a->logit > b->logit; });
    best = order[0];
    out.chance = Sigmoid(best->logit);
    if (s.plies >= 2 && order.size() > 1) {
      double bestValue = -1;
      for (size_t i = 0; i < order.size() && static_cast<int>(i) < s.keep; ++i) {
        CANDIDATE& c = *order[i];
        if (i > 0 && c.logit < order[0]->logit - s.margin) break;
        c.value = AfterReplies(c.end, p, w, *work, s.cutoffs ? bestValue : -1);
        ++out.searched;
        if (c.value > bestValue) {
          bestValue = c.value;
          best = &c;
        }
      }
      out.chance = bestValue;
    }
  } else {
    out.chance = 1;
  }

  AI_MOVE& move = out.move;
  std::memset(&move, 0, sizeof move);
  move.value = 0;
  move.ai = AI_BALANCED;
  move.player = p;
  move.srow = best->first.srow;
  move.scol = best->first.scol;
  move.drow = best->first.drow;
  move.dcol = best->first.dcol;
  move.die = best->first.die;
  return true;
}

void QuietNextTurn(MATCH& m) {
  const int16_t next = OtherSide(m.save.player);
  const PLAYER_TYPES kept = m.save.ptype[next];
  m.save.ptype[next] = PTYPE_COMPUTER;
  NextTurn(m);
  m.save.ptype[next] = kept;
}

bool DoPlayerMove(MATCH& m, AI_MOVE& chosen) {
  if (m.save.personality[m.save.player] == AI_EXPERT) return DoExpertMove(m, chosen);
  return DoComputerMove(m, chosen);
}

bool DoExpertMove(const MATCH& m, AI_MOVE& chosen) {
  EXPERT_CHOICE choice;
  if (!ExpertChooseMove(m, EXPERT_SEARCH{}, choice)) return false;
  chosen = choice.move;
  return true;
}
