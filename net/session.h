// One side of a network game, without any transport: what it sends is taken from
// TakeOutgoing, what arrives goes to Receive. Both copies run the rules on their own
// NetGame and check every message of the other: numbering, acknowledgement, the running
// hash, each dice value against its chain and each move against the rules.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/record.h"
#include "game/replay.h"
#include "net/dice.h"
#include "net/protocol.h"
#include "net/record.h"

namespace net {

struct SessionConfig {
  int16_t side = 0;  // 0 hosts and moves first, 1 joins
  PLAYER_TYPES ptype = PTYPE_HUMAN;
  PERSONALITIES personality = AI_BALANCED;
  Digest seed{};  // the secret the dice chain grows from
  int chainLength = kChainLength;
  // A side not heard from for this long loses by forfeit; silence is broken by pings.
  uint64_t forfeitMs = 180000;
  uint64_t pingMs = 20000;
};

enum class Verdict {
  kTaken,    // the message was played
  kIgnored,  // harmless and dropped: a message already had, one after the game's end
  kRefused,  // not played; `why` says why. When it was a cheat or the games differ the
             // session is stopped (Stopped()).
};

class Session {
 public:
  Session(const SessionConfig& config, uint64_t nowMs);

  // The side's own actions; false when it is not the side's to do now.
  bool Roll(uint64_t nowMs);
  // A move or a pass.
  bool Play(const PLAY& play, uint64_t nowMs);
  bool Resign(uint64_t nowMs);

  Verdict Receive(std::string_view text, uint64_t nowMs, std::string* why);
  // The link is back: ask the other side for what it sent that we have not acknowledged.
  void Reconnected(uint64_t nowMs);
  // Pings, and the forfeit of a side gone too long.
  void Tick(uint64_t nowMs);
  std::vector<std::string> TakeOutgoing();

  const NetGame& Game() const { return game_; }
  int16_t Side() const { return side_; }
  bool MyTurnToRoll() const;
  bool MyTurnToMove() const;
  bool Stopped() const { return !stopReason_.empty(); }
  const std::string& StopReason() const { return stopReason_; }
  // Milliseconds from nowMs until Tick has something to do.
  uint64_t NextTickIn(uint64_t nowMs) const;

 private:
  void Send(Message m, uint64_t nowMs);
  void SendShare(uint64_t nowMs);
  void CompleteDraw(uint64_t nowMs);
  void StartIfReady();
  Verdict Refuse(std::string* why, const std::string& text, bool stop);
  bool TakeShare(const Digest& value, std::string* why);
  bool ApplyOwn(const std::string& line);
  void TakeForfeit(size_t events);
  bool ForfeitsCrossed(const Message& m) const;

  int16_t side_;
  int16_t peer_;
  SessionConfig config_;
  DiceChain chain_;
  NetGame game_;
  std::string ownHello_;
  std::optional<std::string> peerHello_;
  // Values of the draw in progress: ours sent, theirs received.
  bool shareSent_ = false;
  std::optional<Digest> peerShare_;

  uint32_t lastSent_ = 0;
  uint32_t lastReceived_ = 0;
  std::deque<std::pair<uint32_t, std::string>> unacked_;
  std::vector<uint64_t> sentTimes_;  // when each numbered message went out, by number - 1
  std::vector<std::string> outgoing_;
  uint64_t lastHeard_;
  uint64_t lastSentAt_;
  std::string stopReason_;
};

}  // namespace net
