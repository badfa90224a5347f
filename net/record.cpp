/*
 * Keeps a network game as its event lines, the running hashes over them and the match they lead
 * to. ApplyLine splits a line and hands it to the check for its kind; an accepted event changes
 * the match and is then recorded through Add. A draw can also settle a roll, and the game then
 * writes that roll line itself. VerifyRecord feeds a saved record to a new game and compares the
 * roll lines with those the game wrote.
 */
#include "net/record.h"

#include <cstdio>

#include "game/moves.h"
#include "game/turns.h"
#include "net/dice.h"

namespace net {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t start = 0;
  // Stops at seven words. No event has more than five, so a longer line still fails its count
  // check. An empty line gives one empty word, so w[0] exists.
  while (w.size() <= 6) {
    const size_t space = line.find(' ', start);
    w.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return w;
}

// A whole number from lo to hi written without sign or leading zeros.
bool Number(std::string_view t, int lo, int hi, int& out) {
  // Nine digits at most keep v within an int.
  if (t.empty() || t.size() > 9 || (t.size() > 1 && t[0] == '0')) return false;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Fail(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return false;
}

struct DrawSource {
  const std::vector<std::pair<int16_t, int16_t>>* dice;
  size_t next = 0;
};

}  // namespace

// Every running hash starts from this text, so changing it changes the hash of every record.
Digest StartHash() { return HashOf(std::string_view("wopple network game 1")); }

NetGame::NetGame() : hashes_{StartHash()} {
  MATCH m{};
  InitGame(m, 1);
  match_ = m;
}

// Each hash covers the previous hash and the new line. hashes_ starts with StartHash and so holds
// one entry more than lines_: HashAt(n) is the hash after n events.
void NetGame::Add(std::string line) {
  Sha256 h;
  h.Update(hashes_.back().data(), hashes_.back().size());
  h.Update(line);
  hashes_.push_back(h.Final());
  lines_.push_back(std::move(line));
}

int16_t NetGame::Winner() const {
  // Giving up decides the game whatever the board says.
  if (gaveUp_ >= 0) return OtherSide(gaveUp_);
  return ::Winner(match_.save);
}

// Stays true while a roll is unsettled, because match_ keeps its zero dice until then; that lets
// the next draw in.
bool NetGame::AwaitingRoll() const {
  return Started() && !Over() && match_.save.Dice[0] == 0 && match_.save.Dice[1] == 0;
}

bool NetGame::ApplyLine(std::string_view line, std::string* why) {
  const std::vector<std::string_view> w = Words(line);
  // Taken before the Started check, since the two hellos are what start the game.
  if (w[0] == "hello") return Hello(w, why);
  if (!Started()) return Fail(why, "the game has not started");
  if (Over()) return Fail(why, "the game is over");
  if (w[0] == "draw") return Draw(w, why);
  if (w[0] == "move") return Move(w, why);
  if (w[0] == "pass" && w.size() == 1) {
    const PLAY pass{PLAY_PASS, 0, 0, 0, 0};
    if (Rolling() || !ReplayPlay(match_, pass)) return Fail(why, "a pass before the roll");
    plays_.push_back(pass);
    Add("pass");
    return true;
  }
  int side = 0;
  if ((w[0] == "resign" || w[0] == "forfeit") && w.size() == 2 && Number(w[1], 0, 1, side)) {
    gaveUp_ = static_cast<int16_t>(side);
    Add(std::string(line));
    return true;
  }
  // A roll line ends up here too: only Draw may write one.
  return Fail(why, "not an event of the game");
}

bool NetGame::Hello(const std::vector<std::string_view>& w, std::string* why) {
  int side = 0, ptype = 0, personality = 0;
  Digest anchor{};
  if (w.size() != 5 || !Number(w[1], 0, 1, side) || !Number(w[2], PTYPE_HUMAN, PTYPE_COMPUTER, ptype) ||
      !Number(w[3], 0, AI_MAX - 1, personality) || !ParseHex(w[4], anchor)) {
    return Fail(why, "a malformed hello");
  }
  // hellos_ is the side expected next: 0, then 1. After both it is 2, which no side equals, so a
  // third hello is refused.
  if (side != hellos_) return Fail(why, "a hello out of turn");
  match_.save.ptype[side] = static_cast<PLAYER_TYPES>(ptype);
  match_.save.personality[side] = static_cast<PERSONALITIES>(personality);
  last_[side] = anchor;
  ++hellos_;
  Add(std::string(w[0]) + " " + std::string(w[1]) + " " + std::string(w[2]) + " " + std::string(w[3]) + " " +
      std::string(w[4]));
  return true;
}

bool NetGame::Draw(const std::vector<std::string_view>& w, std::string* why) {
  int k = 0;
  Digest v[2]{};
  if (w.size() != 4 || !Number(w[1], 1, kChainLength, k) || !ParseHex(w[2], v[0]) || !ParseHex(w[3], v[1])) {
    return Fail(why, "a malformed draw");
  }
  if (!AwaitingRoll()) return Fail(why, "dice drawn while no roll is due");
  if (k != draws_ + 1) return Fail(why, "a draw out of order");
  for (int s = 0; s < 2; ++s) {
    if (!FollowsOn(last_[s], v[s])) return Fail(why, "a dice value that is not the next of its chain");
  }
  // Stored only after both values have passed, so a bad value from side 1 leaves side 0's chain
  // where it was.
  for (int s = 0; s < 2; ++s) last_[s] = v[s];
  ++draws_;
  Add("draw " + std::to_string(k) + " " + Hex(v[0]) + " " + Hex(v[1]));
  int16_t dice[2];
  DiceFromValues(v[0], v[1], dice);
  pending_.emplace_back(dice[0], dice[1]);
  // The limiter may refuse a double: it then asks for another draw, which is not here
  // yet. Roll on a copy, and settle only when the limiter has its dice.
  MATCH next = match_;
  // Reads the pending dice from the first pair again, because each attempt starts from the
  // untouched match_. If draw 5 gave a refused double, draw 6 replays that pair and then its own.
  DrawSource source{&pending_};
  const int16_t isDouble = RollDiceFrom(
      next,
      [](void* data, int16_t out[2]) {
        auto* s = static_cast<DrawSource*>(data);
        if (s->next == s->dice->size()) return false;
        out[0] = (*s->dice)[s->next].first;
        out[1] = (*s->dice)[s->next].second;
        ++s->next;
        return true;
      },
      &source);
  // Dropping the copy leaves match_ as it was, and the pairs stay in pending_, so Rolling() holds
  // until a later draw settles the roll.
  if (isDouble < 0) return true;
  const int16_t p = next.save.player;
  // Copied before NextTurn can run, so the roll line shows the dice as rolled.
  const PLAY roll{PLAY_ROLL, next.save.Dice[0], next.save.Dice[1], 0, 0};
  // The turn ends here with no pass line in the record, so a replay must come to the same
  // decision.
  if (isDouble == 1 || CanMove(next, p) == 0) NextTurn(next, false);
  match_ = next;
  pending_.clear();
  plays_.push_back(roll);
  Add("roll " + std::to_string(roll.a) + " " + std::to_string(roll.b));
  return true;
}

bool NetGame::Move(const std::vector<std::string_view>& w, std::string* why) {
  int f[4] = {0, 0, 0, 0};
  if (w.size() != 5 || !Number(w[1], 0, kLanes - 1, f[0]) || !Number(w[2], 0, kRows - 1, f[1]) ||
      !Number(w[3], 0, kLanes - 1, f[2]) || !Number(w[4], 0, kRows - 1, f[3])) {
    return Fail(why, "a malformed move");
  }
  if (Rolling()) return Fail(why, "a move before the roll is settled");
  const PLAY play{PLAY_MOVE, static_cast<int16_t>(f[0]), static_cast<int16_t>(f[1]), static_cast<int16_t>(f[2]),
                  static_cast<int16_t>(f[3])};
  if (!ReplayPlay(match_, play)) return Fail(why, "a move the rules do not allow");
  plays_.push_back(play);
  Add("move " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + " " +
      std::to_string(f[3]));
  return true;
}

// Needs no finished game: an empty list passes, and so does a record that stops between turns.
std::string VerifyRecord(const std::vector<std::string>& lines) {
  NetGame game;
  size_t n = lines.size();
  Digest claimed{};
  // A hash line counts only as the last line; anywhere else ApplyLine refuses it.
  const bool hashLine = n > 0 && lines[n - 1].rfind("hash ", 0) == 0;
  if (hashLine) {
    if (!ParseHex(std::string_view(lines[n - 1]).substr(5), claimed)) return "a malformed hash line";
    --n;
  }
  for (size_t i = 0; i < n; ++i) {
    if (lines[i].rfind("roll ", 0) == 0) {
      // Written by the game itself: it must say what the game settled at this point.
      if (game.Events() <= i || game.Lines()[i] != lines[i]) {
        return "line " + std::to_string(i + 1) + ": the roll is not what the dice give";
      }
      continue;
    }
    // In the same example a move at index 3 finds four events instead of three: the record left
    // out the roll.
    if (game.Events() != i) return "line " + std::to_string(i + 1) + ": a roll is missing before it";
    std::string why;
    if (!game.ApplyLine(lines[i], &why)) return "line " + std::to_string(i + 1) + ": " + why;
  }
  // Catches a last draw that settled a roll the record does not show; no later line would reveal
  // it.
  if (game.Events() != n) return "the record ends with a roll missing";
  if (hashLine && claimed != game.Hash()) return "the hash does not match the record";
  return {};
}

}  // namespace net
