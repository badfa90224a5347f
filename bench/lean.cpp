// The floor for `wopple-cli simulate`: the same whole computer-vs-computer games written the
// plain way, in one file with nothing of the program's around them: no services, no undo
// list, no carried-stone steps, no virtual calls. Same generator, same draws in the same
// order, the same move lists in the same order, the same ratings and choices, the board in
// the record's layout; so `--json` prints what `wopple-cli simulate --json` prints, apart
// from games_per_second. Not a cleverer engine: the same rules and rating, minus overhead.
// Usage: wopple-lean [--games N] [--seed S] [--personality P0,P1] [--json]
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

namespace {

constexpr int kRows = 15;
constexpr int kLanes = 3;
constexpr int kStones = 12;
// A pool start gives the longest list: rows d0, d0-1, d1, d1-1 and the total less 0, 1 or 2, each
// in three lanes, so at most 21 entries. The goal, 14 rows off, is out of reach from there.
constexpr int kMaxMoves = 24;
constexpr int kTurnLimit = 5000;
enum { kAggressive = 0, kDefensive = 1, kBalanced = 2 };

struct Move {
  int16_t row, col, die;
};

// The whole state of a game.
std::mt19937 rng;
uint8_t board[kLanes][kRows][2];  // stones by lane, row, side; rows 0 and 14 are pools in lane 0
int16_t score[2], dice[2], doubles[2], personality[2];
int16_t turn, player;
Move moves[kMaxMoves];
int moveCount;
// Indexed like a move's die: 0 and 1 for each die alone, 2 for both together. Add sets a flag even
// when the square is already listed, because CanMove asks which dice are usable, not how many
// squares there are.
bool reached[3];
// One bit per square, numbered row * 3 + lane, so 45 bits are enough. While a bit is set, place
// holds the index of that square's first entry in moves.
uint64_t listed;
int8_t place[kRows * kLanes];

int16_t Random(int16_t n) { return static_cast<int16_t>(rng() % static_cast<uint32_t>(n)); }
int Home(int p) { return p == 0 ? 0 : 14; }
int Goal(int p) { return p == 0 ? 14 : 0; }
int Dir(int p) { return p == 0 ? 1 : -1; }
// A pool is a single square stored in lane 0, so the lane given for row 0 or 14 is ignored.
uint8_t& At(int col, int row, int p) { return board[row == 0 || row == 14 ? 0 : col][row][p]; }
int DieValue(int die) { return die == 2 ? dice[0] + dice[1] : dice[die]; }

// Lists one landing square unless it is off the board, holds two or more stones of either side, or
// is a pool other than the side's goal.
void Add(int col, int row, int p, int die) {
  if (row < 0 || row > 14 || col < 0 || col > 2) return;
  const bool goal = row == 0 || row == 14;
  if (!goal) {
    if (board[col][row][0] >= 2 || board[col][row][1] >= 2) return;
  } else if (row != Goal(p)) {
    return;
  }
  reached[die] = true;
  const int key = row * kLanes + (goal ? 0 : col);
  if ((listed >> key) & 1) {
    Move& m = moves[place[key]];
    // A square reached twice keeps the cheaper die. With dice 4 and 3 from side 0's pool, lane 0
    // reaches lane 1, row 3 by the 4; lane 1 then reaches it by the 3, and the entry changes to
    // that die.
    if (DieValue(die) < DieValue(m.die)) m.die = static_cast<int16_t>(die);
    return;
  }
  listed |= uint64_t{1} << key;
  place[key] = static_cast<int8_t>(moveCount);
  if (goal) {
    // The goal is entered once per lane although it is one pool. Rate values the three alike and a
    // tie on the same row does not replace the move held, so lane 0's entry is the one that can be
    // chosen.
    for (int lane = 0; lane < kLanes; ++lane)
      moves[moveCount++] = {static_cast<int16_t>(row), static_cast<int16_t>(lane), static_cast<int16_t>(die)};
  } else {
    moves[moveCount++] = {static_cast<int16_t>(row), static_cast<int16_t>(col), static_cast<int16_t>(die)};
  }
}

// A die moves a stone straight on by its full value, or one row less with a step into a
// neighbouring lane; odd and even values step opposite ways. Side 0 on lane 1, row 4 with a 3 gets
// lane 1, row 7 and lane 0, row 6; with a 4, lane 1, row 8 and lane 2, row 7. A die of 0 is spent.
void One(int col, int row, int p) {
  const int s = Dir(p);
  for (int i = 0; i < 2 && moveCount < kMaxMoves; ++i) {
    const int d = dice[i];
    if (d < 1) continue;
    Add(col, row + s * d, p, i);
    Add(d % 2 == 1 ? col - s : col + s, row + s * (d - 1), p, i);
  }
}

// Joins both dice into one move, with no, one or two side steps. Side 0 on lane 1, row 4 with 3
// and 4 gets row 11 in lane 1, row 10 in lanes 0 and 2, and row 9 in lane 1, where the opposite
// steps cancel out. Only the landing square is tested, not the square between the two dice.
void Two(int col, int row, int p) {
  const int d0 = dice[0], d1 = dice[1];
  if (d0 < 1 || d1 < 1) return;
  const int s = Dir(p);
  const int total = d0 + d1, r1 = row + s * (total - 1), r2 = row + s * (total - 2);
  Add(col, row + s * total, p, 2);
  const bool odd0 = d0 % 2 == 1, odd1 = d1 % 2 == 1;
  if (odd0 && odd1) {
    Add(col - s, r1, p, 2);
    Add(col - 2 * s, r2, p, 2);
  } else if (!odd0 && !odd1) {
    Add(col + s, r1, p, 2);
    Add(col + 2 * s, r2, p, 2);
  } else {
    // Lane order here is the same for both sides, unlike the mirrored steps above. The order of
    // the list matters, since Rate settles ties by what it met first and may draw random numbers
    // for them.
    Add(col - 1, r1, p, 2);
    Add(col + 1, r1, p, 2);
    Add(col, r2, p, 2);
  }
}

// The destinations of a stone on (col, row); from a pool, of its stones in every lane.
void Destinations(int col, int row, int p) {
  // The list and its flags are globals that each call rebuilds, so a caller must finish with them
  // before anything calls Destinations or CanMove again.
  moveCount = 0;
  reached[0] = reached[1] = reached[2] = false;
  listed = 0;
  if (row == 0 || row == 14) {
    for (int c = 0; c < kLanes; ++c) {
      One(c, row, p);
      Two(c, row, p);
    }
  } else {
    One(col, row, p);
    Two(col, row, p);
  }
}

// With stones still at home, one destination for any stone is enough. With the home empty, every
// unspent die must be usable, though different stones may use them; otherwise the side may not
// move at all.
bool CanMove(int p) {
  if (dice[0] == 0 && dice[1] == 0) return false;
  if (At(0, Home(p), p) > 0) {
    Destinations(0, Home(p), p);
    if (moveCount > 0) return true;
    for (int col = 0; col < kLanes; ++col) {
      for (int row = 1; row <= 13; ++row) {
        if (board[col][row][p] == 0) continue;
        Destinations(col, row, p);
        if (moveCount > 0) return true;
      }
    }
    return false;
  }
  // A spent die counts as satisfied from the start, so after the first move of a turn only the
  // remaining die has to find a stone.
  bool satisfied[2] = {dice[0] < 1, dice[1] < 1};
  for (int col = 0; col < kLanes; ++col) {
    for (int row = 1; row <= 13; ++row) {
      if (board[col][row][p] > 0) {
        Destinations(col, row, p);
        // One stone that can take both dice together settles the matter. So does either die at 11
        // points, when a single stone is left and cannot be asked to share the dice with another.
        if (reached[2] || ((reached[0] || reached[1]) && score[p] >= 11)) {
          satisfied[0] = satisfied[1] = true;
        } else {
          satisfied[0] = satisfied[0] || reached[0];
          satisfied[1] = satisfied[1] || reached[1];
        }
      }
      if (satisfied[0] && satisfied[1]) return true;
    }
  }
  return false;
}

// 1 when the roll is a double (the turn then passes).
bool Roll() {
  // doubles[p] is 0 while a double is allowed and 1 after one has been taken. A double rolled at 1
  // is thrown again and sets the counter to -4; while it is negative every double is thrown again.
  const int p = player;
  bool refused = false;
  for (;;) {
    dice[0] = static_cast<int16_t>(Random(6) + 1);
    dice[1] = static_cast<int16_t>(Random(6) + 1);
    if (dice[0] != dice[1]) break;
    if (doubles[p] < 0) {
      refused = true;
      continue;
    }
    if (doubles[p] > 0) {
      doubles[p] = -4;
      continue;
    }
    break;
  }
  // The counter climbs by one per call, however many doubles that call refused. Four such calls
  // bring it from -4 back to 0, and calls that meet no double leave it alone.
  if (refused) ++doubles[p];
  if (dice[0] == dice[1]) {
    ++doubles[p];
    return true;
  }
  return false;
}

void PassTurn() {
  dice[0] = dice[1] = 0;
  if (turn < INT16_MAX) ++turn;
  player = static_cast<int16_t>(1 - player);
}

// The computer player's rating.
struct Rated {
  int value, ai, player, srow, scol, drow, dcol, die;
  int f[11];
};
// A row per personality; the columns are the f indexes that Rate adds up: 0 reaching the goal, 1
// hitting a lone opposing stone, 2 joining a lone stone of one's own, 8 breaking up a pair, 9
// landing where one has no stone.
constexpr int16_t kWeights[3][11] = {
    {50, 40, 30, 20, 10, 0, 10, 10, -10, -20, -10},
    {30, 50, 50, 10, 10, 0, 10, 10, -20, -20, -20},
    {40, 30, 20, 10, 10, 0, 10, 10, -10, -20, -20},
};
// An index of -1 marks an unused slot, which Apply skips.
struct Change {
  int index, amount;
};
struct Tweaks {
  int bound;
  Change changes[5][3];
};
// Per personality, five sets of weight changes that Weigh picks by the state of the game. bound
// shifts the comparison of stones on the track: with 2, set 0 applies unless the side has at least
// two more there than its opponent.
constexpr Tweaks kTweaks[3] = {
    {2,
     {{{2, 10}, {8, -10}, {9, -10}},
      {{0, 20}, {1, 40}, {3, 20}},
      {{0, -10}, {7, 20}, {-1, 0}},
      {{1, 20}, {4, 20}, {-1, 0}},
      {{2, 10}, {9, -10}, {-1, 0}}}},
    {0,
     {{{2, 20}, {8, -20}, {9, -20}},
      {{0, 10}, {1, 20}, {-1, 0}},
      {{0, -10}, {7, 30}, {-1, 0}},
      {{1, 20}, {4, 10}, {-1, 0}},
      {{2, 20}, {3, -10}, {9, -40}}}},
    {0,
     {{{2, 10}, {8, -10}, {9, -20}},
      {{0, 10}, {1, 30}, {3, 10}},
      {{0, -10}, {7, 20}, {-1, 0}},
      {{1, 20}, {4, 20}, {-1, 0}},
      {{2, 10}, {9, -20}, {-1, 0}}}},
};
// Drawn afresh by each Choose, before Weigh and Rate use it: 7 to 9 for side 0, 7 down to 5 for
// side 1.
int halfRow;

bool NearHalf(int p, int row) { return p == 0 ? row <= halfRow : row >= halfRow; }

void Apply(Rated& m, const Change (&changes)[3]) {
  for (const Change& c : changes) {
    if (c.index >= 0) m.f[c.index] += c.amount;
  }
}

// Starts from the personality's weights and adds the changes that fit, which accumulate. Sets 0
// and 1 exclude each other, as do 3 and 4, while 2 stands alone. At 6 points against 3, 3 + 2 < 6
// holds, so set 0 applies.
void Weigh(Rated& m, int p, int ai) {
  m = Rated{-100, ai, p, -1, -1, -1, -1, -1, {}};
  for (int i = 0; i < 11; ++i) m.f[i] = kWeights[ai][i];
  const int o = 1 - p;
  int meTop = 0, meBottom = 0, himTop = 0, himBottom = 0;
  for (int row = 1; row <= 13; ++row) {
    for (int col = 0; col < kLanes; ++col) {
      if (NearHalf(p, row)) {
        meBottom += board[col][row][p];
        himBottom += board[col][row][o];
      } else {
        meTop += board[col][row][p];
        himTop += board[col][row][o];
      }
    }
  }
  const int meScore = score[p], himScore = score[o];
  const int meEnd = At(0, Home(p), p), himEnd = At(0, Home(o), o);
  const Tweaks& t = kTweaks[ai];
  if (himScore + 2 < meScore || meTop + meBottom < himTop + himBottom + t.bound) Apply(m, t.changes[0]);
  else if (meScore + 2 < himScore) Apply(m, t.changes[1]);
  if (meScore + meTop + meBottom < meEnd) Apply(m, t.changes[2]);
  if (himBottom > 0) Apply(m, t.changes[3]);
  else if (himScore + himTop + himBottom < himEnd) Apply(m, t.changes[4]);
}

// Rates every destination of one origin and keeps the best in m, which carries over from origin to
// origin. The stone is still on its square here, so src counts it; 2 means the move leaves a lone
// stone behind.
void Rate(Rated& m, int row, int col) {
  const int p = m.player, o = 1 - p;
  const int* f = m.f;
  const int src = At(col, row, p);
  Destinations(col, row, p);
  for (int i = 0; i < moveCount; ++i) {
    const int dr = moves[i].row, dc = moves[i].col;
    const int mine = At(dc, dr, p), his = At(dc, dr, o);
    int v = 0;
    const bool end = dr == 0 || dr == 14, cap = his == 1, dbl = mine == 1;
    if (end) v += f[0];
    if (cap) v += f[1];
    if (dbl) v += f[2];
    if (src == 2) v += f[8];
    if (mine == 0) v += f[9];
    if (NearHalf(p, dr)) {
      v += f[4];
      // A hit in the home half counts twice: with an unchanged weight of 40 it brings 80.
      if (cap) v += f[1];
      // Takes back the bonus for pairing up on the two rows next to home.
      if (dbl && (p == 0 ? dr < 3 : dr > 11)) v -= f[2];
    } else {
      v += f[3];
      // d is the number of rows left to the goal. A lone landing pays f[10] in full one row away
      // and half, by integer division, at two; a hit within four rows loses its bonus again.
      const int d = p == 0 ? 14 - dr : dr;
      if (d > 0 && d < 3 && mine == 0) v += f[10] / d;
      if (d > 0 && d < 5 && cap) v -= f[1];
    }
    if (p == 0) v += row <= halfRow ? f[7] : f[6];
    else v += row < halfRow ? f[6] : f[7];

    bool take = v > m.value;
    // Equal ratings: a hit prefers the square nearer home, a pairing or the goal the one further
    // on. Other moves that do not qualify by distance and die are left to chance.
    if (v == m.value) {
      const bool further = p == 0 ? m.drow < dr : m.drow > dr;
      if (cap) {
        take = p == 0 ? m.drow > dr : m.drow < dr;
      } else if (dbl || end) {
        take = further;
      } else {
        take = further && (m.ai == kAggressive || moves[i].die <= m.die);
        if (!take) {
          // Two draws give the newcomer about an even chance, and about three in four when it goes
          // to the middle lane and the held move does not. Adding, dropping or reordering a draw
          // changes every later roll of the game.
          int r = Random(100);
          if (dc == 1 && m.dcol != 1) r /= 2;
          take = Random(100) >= r;
        }
      }
    }
    if (take) {
      m.value = static_cast<int16_t>(v);
      m.srow = row;
      m.scol = col;
      m.drow = dr;
      m.dcol = dc;
      m.die = moves[i].die;
    }
  }
}

// The squares the side can move from, from its home towards its goal, lane by lane.
struct Origins {
  int count = 0;
  int8_t row[kRows * kLanes], col[kRows * kLanes];
};

// Collected once per choice, so that all three rating passes see the same origins in the same
// order.
Origins FindOrigins(int p) {
  Origins o;
  for (int row = Home(p); row != Goal(p); row += Dir(p)) {
    const int lanes = row == 0 || row == 14 ? 1 : kLanes;
    for (int col = 0; col < lanes; ++col) {
      if (board[col][row][p] == 0) continue;
      o.row[o.count] = static_cast<int8_t>(row);
      o.col[o.count++] = static_cast<int8_t>(col);
    }
  }
  return o;
}

void RateAll(Rated& m, const Origins& o) {
  for (int i = 0; i < o.count; ++i) Rate(m, o.row[i], o.col[i]);
}

// Rates with both dice, with the first alone and with the second alone; null for no move.
const Rated* Choose(Rated (&c)[3]) {
  const int p = player, o = 1 - p;
  int ai = personality[p];
  // The score overrides the personality for this choice alone: more than 3 points behind plays
  // aggressive, otherwise more than 8 points plays defensive. personality itself stays as it was,
  // and PlayGame's tally uses that.
  if (score[o] > score[p] + 3) ai = kAggressive;
  else if (score[p] > 8) ai = kDefensive;
  const int16_t n = ai == kAggressive ? 3 : 2;
  halfRow = p == 0 ? 7 + Random(n) : 7 - Random(n);
  Weigh(c[0], p, ai);
  // The copies share weights and halfRow, which keeps the three values comparable.
  c[1] = c[2] = c[0];
  const Origins origins = FindOrigins(p);
  RateAll(c[0], origins);
  if (dice[0] > 0) {
    const int16_t second = dice[1];
    // A die is hidden by setting it to 0, which One and Two skip, and must be put back before the
    // next pass and before Play.
    dice[1] = 0;
    RateAll(c[1], origins);
    dice[1] = second;
    const int16_t first = dice[0];
    dice[0] = 0;
    RateAll(c[2], origins);
    dice[0] = first;
  }
  int chosen;
  // Compares one move now with two single-die moves. Values of 25 and 30 against 60 choose the
  // first candidate, as 55 < 60; 40 and 30 choose the second, the better single. With no move
  // anywhere, -200 < -100 picks the first, whose srow is still -1, hence null.
  if (c[1].value + c[2].value < c[0].value) chosen = 0;
  else if (c[1].value > c[2].value) chosen = 1;
  else if (c[2].value > -100) chosen = 2;
  else return nullptr;
  return c[chosen].srow < 0 ? nullptr : &c[chosen];
}

// Lifts the stone, lists its destinations with the dice as they are, and spends the die of
// the listed destination it lands on.
void Play(const Rated& m) {
  const int p = m.player, o = 1 - p;
  --At(m.scol, m.srow, p);
  Destinations(m.scol, m.srow, p);
  int die = -1;
  for (int i = 0; i < moveCount; ++i) {
    if (moves[i].row == m.drow && moves[i].col == m.dcol) {
      die = moves[i].die;
      break;
    }
  }
  if (die == 2) dice[0] = dice[1] = 0;
  else if (die >= 0) dice[die] = 0;
  // A stone that reaches the goal leaves the board and lives on in score alone, which Balanced
  // relies on.
  if (m.drow == Goal(p)) {
    ++score[p];
    return;
  }
  uint8_t* square = board[m.dcol][m.drow];
  ++square[p];
  // A hit stone goes back to its owner's home pool, so the owner's total stays at twelve.
  if (square[o] > 0) {
    At(0, Home(o), o) += square[o];
    square[o] = 0;
  }
}

bool Balanced() {
  for (int p = 0; p < 2; ++p) {
    int stones = score[p] + At(0, Home(p), p);
    for (int col = 0; col < kLanes; ++col) {
      for (int row = 1; row <= 13; ++row) stones += board[col][row][p];
    }
    if (stones != kStones) return false;
  }
  return true;
}

// A whole turn of the side to move; true when it ended the game.
bool Turn(bool& unbalanced) {
  const bool isDouble = Roll();
  const bool canMove = CanMove(player);
  if (isDouble || !canMove) {
    PassTurn();
    return false;
  }
  const int p = player;
  Rated candidates[3];
  for (;;) {
    const Rated* m = Choose(candidates);
    if (m == nullptr) break;
    Play(*m);
    if (!Balanced()) unbalanced = true;
    if (score[p] > 11) {
      if (turn < INT16_MAX) ++turn;
      return true;
    }
    if (!CanMove(p)) break;
  }
  PassTurn();
  return false;
}

// Seed and game number fill separate halves of the 64-bit start value, which SplitMix64's final
// steps then mix. Each game can therefore be replayed without playing those before it.
uint32_t GameSeed(uint32_t seed, long game) {
  uint64_t z = (static_cast<uint64_t>(seed) << 32) + static_cast<uint64_t>(game) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

struct Tally {
  long games = 0, wins[2] = {0, 0}, played[3] = {0, 0, 0}, won[3] = {0, 0, 0};
  long turns = 0, loserLeft = 0, errors = 0;
  char firstError[160] = "";
};

void PlayGame(uint32_t seed, long game, const int (&chosen)[2], Tally& t) {
  rng.seed(GameSeed(seed, game));
  std::memset(board, 0, sizeof board);
  board[0][0][0] = board[0][14][1] = kStones;
  turn = player = 0;
  dice[0] = dice[1] = 0;
  for (int p = 0; p < 2; ++p) {
    doubles[p] = score[p] = 0;
    personality[p] = Random(3);
  }
  // Fixed personalities replace the drawn ones only after the draws, so the dice that follow start
  // at the same point of the generator either way.
  for (int p = 0; p < 2; ++p) {
    if (chosen[p] >= 0) personality[p] = static_cast<int16_t>(chosen[p]);
  }
  const int16_t played[2] = {personality[0], personality[1]};
  bool ended = false, unbalanced = false;
  while (!ended && turn <= kTurnLimit && !unbalanced) ended = Turn(unbalanced);
  if (!ended) {
    // A failed game adds to errors alone and stays out of the wins, turns and personality figures;
    // the message of the first is kept.
    if (t.errors++ == 0) {
      std::snprintf(t.firstError, sizeof t.firstError, "game %ld: %s", game,
                    unbalanced ? "the stones of a side no longer add up to twelve" : "no end within 5000 turns");
    }
    return;
  }
  const int winner = score[0] > 11 ? 0 : 1;
  ++t.games;
  ++t.wins[winner];
  for (int p = 0; p < 2; ++p) ++t.played[played[p]];
  ++t.won[played[winner]];
  t.turns += turn;
  t.loserLeft += kStones - score[1 - winner];
}

// Accepts a number only if it fills the whole text and lies within low and high. out is untouched
// on failure, so defaults survive.
template <typename T>
bool Parse(std::string_view text, T low, T high, T& out) {
  T v{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < low || v > high) return false;
  out = v;
  return true;
}

int Usage() {
  std::fputs("usage: wopple-lean [--games N] [--seed S] [--personality P0,P1] [--json]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long games = 100;
  uint32_t seed = 1;
  int chosen[2] = {-1, -1};
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string_view value = hasValue ? argv[i + 1] : "";
    if (a == "--json") {
      json = true;
    } else if (a == "--games" && hasValue && Parse(value, 1L, 32767L, games)) {
      ++i;
    } else if (a == "--seed" && hasValue && Parse(value, 0u, UINT32_MAX, seed)) {
      ++i;
    } else if (a == "--personality" && hasValue && value.size() == 3 && value[1] == ',' &&
               Parse(value.substr(0, 1), 0, 2, chosen[0]) && Parse(value.substr(2), 0, 2, chosen[1])) {
      ++i;
    } else {
      return Usage();
    }
  }

  const auto start = std::chrono::steady_clock::now();
  Tally t;
  for (long g = 0; g < games; ++g) PlayGame(seed, g, chosen, t);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // With no finished game the means become 0 instead of dividing by zero. The rate also counts
  // failed games, since they took time too.
  const double n = t.games > 0 ? static_cast<double>(t.games) : 1.0;
  const double rate = seconds > 0 ? static_cast<double>(t.games + t.errors) / seconds : 0.0;
  static const char* const kNames[3] = {"aggressive", "defensive", "balanced"};
  if (json) {
    std::printf("{\"games\": %ld, \"wins\": [%ld, %ld], \"personality\": {", t.games, t.wins[0], t.wins[1]);
    for (int i = 0; i < 3; ++i) {
      std::printf("%s\"%s\": {\"played\": %ld, \"won\": %ld}", i ? ", " : "", kNames[i], t.played[i], t.won[i]);
    }
    std::printf("}, \"mean_turns\": %.2f, \"mean_loser_left\": %.2f, \"games_per_second\": %.1f, \"errors\": %ld}\n",
                static_cast<double>(t.turns) / n, static_cast<double>(t.loserLeft) / n, rate, t.errors);
  } else {
    std::printf("games %ld\nwins %ld %ld\n", t.games, t.wins[0], t.wins[1]);
    for (int i = 0; i < 3; ++i) std::printf("personality %s %ld %ld\n", kNames[i], t.played[i], t.won[i]);
    std::printf("mean_turns %.2f\nmean_loser_left %.2f\ngames_per_second %.1f\n", static_cast<double>(t.turns) / n,
                static_cast<double>(t.loserLeft) / n, rate);
  }
  // Failures go to stderr, which keeps the JSON on stdout parseable, and make the exit code 1;
  // wrong arguments give 2.
  if (t.errors > 0) std::fprintf(stderr, "%ld games failed; first: %s\n", t.errors, t.firstError);
  return t.errors > 0 ? 1 : 0;
}
