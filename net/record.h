// A network game as its record: one line per event, in the order both copies play them,
// and the running hash over those lines. Both copies build it through ApplyLine, and
// `wopple-cli verify` replays a saved record the same way, so every roll can be checked.
//   hello SIDE PTYPE PERSONALITY ANCHOR   (side 0's first, then side 1's)
//   draw K VALUE0 VALUE1                  (each side's value K of its chain)
//   roll D0 D1                            (written by the game when a roll is settled)
//   move SCOL SROW DCOL DROW | pass
//   resign SIDE | forfeit SIDE
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/match.h"
#include "game/replay.h"
#include "net/sha256.h"

namespace net {

// The hash before the first event.
Digest StartHash();

class NetGame {
 public:
  NetGame();
  // Plays one event. False, with the game unchanged and `why` set, when it is not one that
  // may come now: a value that is not the next of its chain, a move the side may not play.
  bool ApplyLine(std::string_view line, std::string* why);

  const MATCH& Match() const { return match_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Events() const { return lines_.size(); }
  const Digest& Hash() const { return hashes_.back(); }
  const Digest& HashAt(size_t events) const { return hashes_[events]; }
  bool Started() const { return hellos_ == 2; }
  // -1 while the game goes on; else the winner (by the rules, a resign or a forfeit).
  int16_t Winner() const;
  bool Over() const { return Winner() >= 0; }
  // The side to move has not rolled yet.
  bool AwaitingRoll() const;
  // Draws so far (both chains are at this value), and those of the roll not yet settled.
  int Draws() const { return draws_; }
  const Digest& LastValue(int16_t side) const { return last_[side]; }
  bool Rolling() const { return !pending_.empty(); }
  // The plays that happened in order (rolls as settled, moves), for whoever shows them.
  const std::vector<PLAY>& Plays() const { return plays_; }

 private:
  void Add(std::string line);
  bool Hello(const std::vector<std::string_view>& w, std::string* why);
  bool Draw(const std::vector<std::string_view>& w, std::string* why);
  bool Move(const std::vector<std::string_view>& w, std::string* why);

  MATCH match_{};
  std::vector<std::string> lines_;
  std::vector<Digest> hashes_;
  std::vector<PLAY> plays_;
  int hellos_ = 0;
  Digest last_[2]{};  // each chain's latest value (the anchor at first)
  int draws_ = 0;
  std::vector<std::pair<int16_t, int16_t>> pending_;  // dice of the draws of an unsettled roll
  int16_t gaveUp_ = -1;                               // the side that resigned or forfeited
};

// Checks a whole record: each line as ApplyLine takes it, each "roll" line as the game
// settled it, and a last line "hash HEX" when there is one. Empty on success, else why not.
std::string VerifyRecord(const std::vector<std::string>& lines);

}  // namespace net
