#include "net/session.h"

#include <algorithm>

#include "game/moves.h"

namespace net {
namespace {

std::string MoveLine(const PLAY& p) {
  return "move " + std::to_string(p.a) + " " + std::to_string(p.b) + " " + std::to_string(p.c) + " " +
         std::to_string(p.d);
}

}  // namespace

Session::Session(const SessionConfig& config, uint64_t nowMs)
    : side_(config.side),
      peer_(OtherSide(config.side)),
      config_(config),
      chain_(config.seed, config.chainLength),
      lastHeard_(nowMs),
      lastSentAt_(nowMs) {
  ownHello_ = "hello " + std::to_string(side_) + " " + std::to_string(config.ptype) + " " +
              std::to_string(config.personality) + " " + Hex(chain_.Anchor());
  Message hello;
  hello.kind = Kind::kHello;
  hello.a = kProtocolVersion;
  hello.b = static_cast<uint32_t>(side_);
  hello.c = static_cast<uint32_t>(config.ptype);
  hello.d = static_cast<uint32_t>(config.personality);
  hello.value = chain_.Anchor();
  Send(hello, nowMs);
}

void Session::Send(Message m, uint64_t nowMs) {
  if (Numbered(m.kind)) ++lastSent_;
  m.seq = lastSent_;
  m.ack = lastReceived_;
  m.events = static_cast<uint32_t>(game_.Events());
  m.hash = game_.Hash();
  std::string text = FormatMessage(m);
  if (Numbered(m.kind)) {
    unacked_.emplace_back(m.seq, text);
    sentTimes_.push_back(nowMs);
  }
  outgoing_.push_back(std::move(text));
  lastSentAt_ = nowMs;
}

std::vector<std::string> Session::TakeOutgoing() {
  std::vector<std::string> out;
  out.swap(outgoing_);
  return out;
}

bool Session::ApplyOwn(const std::string& line) {
  std::string why;
  if (game_.ApplyLine(line, &why)) return true;
  // Our own event refused by our own game: a fault of ours, never a game to go on with.
  stopReason_ = "internal error: " + why;
  return false;
}

void Session::StartIfReady() {
  if (game_.Started() || !peerHello_) return;
  const std::string& first = side_ == 0 ? ownHello_ : *peerHello_;
  const std::string& second = side_ == 0 ? *peerHello_ : ownHello_;
  if (ApplyOwn(first)) ApplyOwn(second);
}

bool Session::MyTurnToRoll() const {
  return !Stopped() && game_.AwaitingRoll() && !game_.Rolling() && !shareSent_ && game_.Match().save.player == side_;
}

bool Session::MyTurnToMove() const {
  const GAME_DATA& g = game_.Match().save;
  return !Stopped() && game_.Started() && !game_.Over() && g.player == side_ && (g.Dice[0] != 0 || g.Dice[1] != 0);
}

bool Session::Roll(uint64_t nowMs) {
  if (!MyTurnToRoll()) return false;
  SendShare(nowMs);
  return true;
}

void Session::SendShare(uint64_t nowMs) {
  const int draw = game_.Draws() + 1;
  if (draw > chain_.Length()) {
    stopReason_ = "the dice of this game are used up";
    return;
  }
  Message share;
  share.kind = Kind::kShare;
  share.a = static_cast<uint32_t>(draw);
  share.value = chain_.Value(draw);
  Send(share, nowMs);
  shareSent_ = true;
  CompleteDraw(nowMs);
}

void Session::CompleteDraw(uint64_t nowMs) {
  if (!shareSent_ || !peerShare_) return;
  const int draw = game_.Draws() + 1;
  const Digest mine = chain_.Value(draw);
  const Digest v0 = side_ == 0 ? mine : *peerShare_;
  const Digest v1 = side_ == 0 ? *peerShare_ : mine;
  shareSent_ = false;
  peerShare_.reset();
  if (!ApplyOwn("draw " + std::to_string(draw) + " " + Hex(v0) + " " + Hex(v1))) return;
  // A double the limiter refused: both sides go on to their next values at once.
  if (game_.Rolling()) SendShare(nowMs);
}

bool Session::Play(const PLAY& play, uint64_t nowMs) {
  if (!MyTurnToMove() || play.kind == PLAY_ROLL) return false;
  MATCH trial = game_.Match();
  if (!ReplayPlay(trial, play)) return false;
  Message m;
  m.kind = play.kind == PLAY_PASS ? Kind::kPass : Kind::kMove;
  m.a = static_cast<uint32_t>(play.a);
  m.b = static_cast<uint32_t>(play.b);
  m.c = static_cast<uint32_t>(play.c);
  m.d = static_cast<uint32_t>(play.d);
  Send(m, nowMs);
  ApplyOwn(play.kind == PLAY_PASS ? std::string("pass") : MoveLine(play));
  return true;
}

bool Session::Resign(uint64_t nowMs) {
  if (Stopped() || !game_.Started() || game_.Over()) return false;
  Message m;
  m.kind = Kind::kResign;
  Send(m, nowMs);
  ApplyOwn("resign " + std::to_string(side_));
  return true;
}

void Session::Reconnected(uint64_t nowMs) {
  Message m;
  m.kind = Kind::kResume;
  m.a = 1;
  Send(m, nowMs);
}

uint64_t Session::NextTickIn(uint64_t nowMs) const {
  uint64_t next = lastSentAt_ + config_.pingMs;
  if (game_.Started() && !game_.Over()) next = std::min(next, lastHeard_ + config_.forfeitMs);
  return next > nowMs ? next - nowMs : 0;
}

void Session::Tick(uint64_t nowMs) {
  if (Stopped()) return;
  if (game_.Started() && !game_.Over() && nowMs - lastHeard_ >= config_.forfeitMs) {
    Message m;
    m.kind = Kind::kForfeit;
    m.a = static_cast<uint32_t>(peer_);
    Send(m, nowMs);
    ApplyOwn("forfeit " + std::to_string(peer_));
    return;
  }
  if (nowMs - lastSentAt_ >= config_.pingMs) {
    Message ping;
    ping.kind = Kind::kAck;
    Send(ping, nowMs);
  }
}

void Session::TakeForfeit(size_t events) {
  // What we played after the point the other side last heard of never reached it: the
  // game is the one it saw, ended there.
  NetGame seen;
  for (size_t i = 0; i < events; ++i) {
    if (game_.Lines()[i].rfind("roll ", 0) == 0) continue;
    seen.ApplyLine(game_.Lines()[i], nullptr);
  }
  seen.ApplyLine("forfeit " + std::to_string(side_), nullptr);
  game_ = seen;
  shareSent_ = false;
  peerShare_.reset();
}

bool Session::ForfeitsCrossed(const Message& m) const {
  // Both sides lost the other and each declared the other gone. Both keep the same one:
  // the declaration made at the earlier point of the game, side 0's at the same point.
  const std::vector<std::string>& lines = game_.Lines();
  if (m.a != static_cast<uint32_t>(side_) || lines.back() != "forfeit " + std::to_string(peer_)) return false;
  const size_t ours = lines.size() - 1;
  if (m.events > ours || game_.HashAt(m.events) != m.hash) return false;
  return m.events < ours || peer_ == 0;
}

Verdict Session::Refuse(std::string* why, const std::string& text, bool stop) {
  if (why != nullptr) *why = text;
  if (stop && !Stopped()) stopReason_ = text;
  return Verdict::kRefused;
}

Verdict Session::Receive(std::string_view text, uint64_t nowMs, std::string* why) {
  if (Stopped()) return Refuse(why, "the game has stopped: " + stopReason_, false);
  std::string parseWhy;
  const std::optional<Message> parsed = ParseMessage(text, &parseWhy);
  if (!parsed) return Refuse(why, "unreadable message from the other side (" + parseWhy + ")", false);
  const Message& m = *parsed;

  // Numbering: one after the last, or (for what is not numbered) the last again.
  bool gap = false;
  if (Numbered(m.kind)) {
    if (m.seq <= lastReceived_) {
      if (why != nullptr) *why = "a message already received (number " + std::to_string(m.seq) + ")";
      return Verdict::kIgnored;
    }
    gap = m.seq != lastReceived_ + 1;
  } else {
    if (m.seq < lastReceived_) {
      if (why != nullptr) *why = "an old acknowledgement";
      return Verdict::kIgnored;
    }
    gap = m.seq != lastReceived_;
  }
  if (gap && m.kind != Kind::kResume) {
    // Something between went missing: not played, and the other side is asked for the rest.
    Reconnected(nowMs);
    return Refuse(
        why,
        "a message out of order (number " + std::to_string(m.seq) + " after " + std::to_string(lastReceived_) + ")",
        false);
  }
  if (m.ack > lastSent_) return Refuse(why, "an acknowledgement of a message never sent", false);
  if (game_.Over() && m.kind == Kind::kForfeit && !gap && ForfeitsCrossed(m)) {
    lastHeard_ = nowMs;
    lastReceived_ = m.seq;
    TakeForfeit(m.events);
    Message ack;
    ack.kind = Kind::kAck;
    Send(ack, nowMs);
    return Verdict::kTaken;
  }
  if (game_.Over() && m.kind != Kind::kResume) {
    // Past the end nothing more is played; what the other side sent before it heard of
    // the end is acknowledged and dropped.
    while (!unacked_.empty() && unacked_.front().first <= m.ack) unacked_.pop_front();
    lastHeard_ = nowMs;
    if (!Numbered(m.kind)) return Verdict::kIgnored;
    lastReceived_ = m.seq;
    Message ack;
    ack.kind = Kind::kAck;
    Send(ack, nowMs);
    if (why != nullptr) *why = "the game is over";
    return Verdict::kIgnored;
  }
  // A resume may overtake what went missing (that is what it asks for): its hash is
  // checked on the messages it brings back.
  if (!gap && (m.events > game_.Events() || game_.HashAt(m.events) != m.hash)) {
    return Refuse(why, "the other side's game differs from ours (running hash)", true);
  }

  // Accepted as a message: what the other side has is no longer kept for resending.
  while (!unacked_.empty() && unacked_.front().first <= m.ack) unacked_.pop_front();
  lastHeard_ = nowMs;
  if (Numbered(m.kind)) lastReceived_ = m.seq;
  const size_t sentBefore = outgoing_.size();

  Verdict verdict = Verdict::kTaken;
  std::string error;
  switch (m.kind) {
    case Kind::kAck: break;
    case Kind::kResume:
      for (const auto& [seq, line] : unacked_) outgoing_.push_back(line);
      // After a gap we want the other side's missing messages too.
      if (m.a == 1 || gap) {
        Message answer;
        answer.kind = Kind::kResume;
        answer.a = gap ? 1 : 0;
        Send(answer, nowMs);
      }
      return Verdict::kTaken;
    case Kind::kHello:
      if (peerHello_) return Refuse(why, "a second hello", true);
      if (m.a != kProtocolVersion) return Refuse(why, "the other side plays another version of the game", true);
      if (m.b != static_cast<uint32_t>(peer_)) return Refuse(why, "the other side claims our side", true);
      if (m.c > PTYPE_COMPUTER || m.d >= AI_MAX) return Refuse(why, "a hello with an unknown player", true);
      peerHello_ =
          "hello " + std::to_string(m.b) + " " + std::to_string(m.c) + " " + std::to_string(m.d) + " " + Hex(m.value);
      StartIfReady();
      break;
    case Kind::kShare: {
      if (game_.Over()) {
        verdict = Verdict::kIgnored;
        break;
      }
      const int draw = game_.Draws() + 1;
      const bool mover = game_.Match().save.player == peer_;
      if (!game_.AwaitingRoll() || m.a != static_cast<uint32_t>(draw) || peerShare_ ||
          (!mover && !shareSent_ && !game_.Rolling())) {
        return Refuse(why, "a dice value out of turn", true);
      }
      if (!FollowsOn(game_.LastValue(peer_), m.value)) {
        return Refuse(why, "a forged dice value: it is not the next of the other side's chain", true);
      }
      peerShare_ = m.value;
      if (shareSent_) {
        CompleteDraw(nowMs);
      } else {
        SendShare(nowMs);
      }
      break;
    }
    case Kind::kMove:
    case Kind::kPass: {
      if (game_.Over()) {
        verdict = Verdict::kIgnored;
        break;
      }
      const GAME_DATA& g = game_.Match().save;
      if (g.player != peer_) return Refuse(why, "a move out of turn", true);
      const std::string line = m.kind == Kind::kPass ? std::string("pass")
                                                     : "move " + std::to_string(m.a) + " " + std::to_string(m.b) + " " +
                                                           std::to_string(m.c) + " " + std::to_string(m.d);
      if (!game_.ApplyLine(line, &error)) return Refuse(why, "an illegal move from the other side: " + error, true);
      break;
    }
    case Kind::kResign:
      if (game_.Over()) {
        verdict = Verdict::kIgnored;
        break;
      }
      ApplyOwn("resign " + std::to_string(peer_));
      break;
    case Kind::kForfeit: {
      if (game_.Over()) {
        verdict = Verdict::kIgnored;
        break;
      }
      if (m.a != static_cast<uint32_t>(side_)) return Refuse(why, "a forfeit that names the wrong side", true);
      // The other side says it has not heard from us for the limit, yet it acknowledges a
      // message of ours sent more recently than that: a false claim to win.
      if (m.ack > 0 && nowMs < sentTimes_[m.ack - 1] + config_.forfeitMs) {
        return Refuse(why, "a false forfeit: the other side has heard from us since", true);
      }
      TakeForfeit(m.events);
      break;
    }
  }
  if (verdict == Verdict::kTaken && Numbered(m.kind) && outgoing_.size() == sentBefore) {
    Message ack;
    ack.kind = Kind::kAck;
    Send(ack, nowMs);
  }
  return verdict;
}

}  // namespace net
