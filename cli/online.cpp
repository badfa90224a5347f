/*
 * Plays one side of a network game with the computer choosing the moves, and checks the record
 * such a game leaves behind. CmdOnline turns its arguments into a link and a session, then runs
 * one loop: wait on the link, hand received lines to the session, let it tick, make a move that is
 * due, send what the session has queued and print new game lines. The session holds the game,
 * while the link only carries lines of text. The game's lines closed by a hash line form the
 * record, which CmdVerify reads back. Both commands return 0 on success, 1 on a failed run and 2
 * on wrong usage.
 */
#include "cli/online.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "ai/ai.h"
#include "base/random.h"
#include "files/replace.h"
#include "net/joincode.h"
#include "net/session.h"
#include "net/xmpp/link.h"

namespace {

constexpr int kUsage = 2;
// A record is a few hundred short lines; a file far past that is not one.
constexpr size_t kMaxRecord = 4 << 20;

// Taken from the steady clock, so a change of the system time cannot stretch or cut a wait. Only
// differences between two values mean anything.
uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The value is printed by its length because a string_view need not end in a zero byte. Returning
// the exit status lets callers report and leave in one statement.
int OnlineUsage(const char* why, std::string_view value) {
  std::fprintf(stderr, "wopple-cli online: %s \"%.*s\"\n", why, static_cast<int>(value.size()), value.data());
  std::fputs(
      "usage: wopple-cli online (--host | --join CODE) [--personality P] [--server DOMAIN[:PORT]]\n"
      "                         [--forfeit SECONDS] [--pace MS] [--record FILE] [--times]\n",
      stderr);
  return kUsage;
}

// The whole text must be a number from lo to hi: "12x" fails because parsing stops before the end,
// and an empty text or "-1" fails at once. On failure out keeps its old value.
bool ParseNumber(std::string_view text, unsigned long lo, unsigned long hi, unsigned long& out) {
  unsigned long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string RecordText(const net::NetGame& game) {
  std::string text;
  for (const std::string& line : game.Lines()) text += line + "\n";
  return text + "hash " + net::Hex(game.Hash()) + "\n";
}

// No file name means no record was asked for, which counts as success.
bool WriteRecord(const std::string& file, const std::string& record) {
  if (file.empty() || ReplaceWholeFile(file.c_str(), record.data(), record.size()) == 1) return true;
  std::fprintf(stderr, "wopple-cli online: cannot write %s\n", file.c_str());
  return false;
}

}  // namespace

int CmdOnline(const std::vector<std::string_view>& args) {
  bool host = false, join = false;
  net::JoinCode code;
  net::SessionConfig config;
  config.ptype = PTYPE_COMPUTER;
  config.personality = AI_BALANCED;
  net::LinkConfig link;
  unsigned long pace = 0;
  std::string recordFile;
  bool times = false;  // each event's moment (steady clock, ms) for scripts/measure-net.sh
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // An option that needs a value but stands last matches no branch below and ends as a bad
    // argument.
    const bool hasValue = i + 1 < args.size();
    unsigned long n = 0;
    if (a == "--host") {
      host = true;
    } else if (a == "--join" && hasValue) {
      join = true;
      if (!net::ParseJoinCode(args[++i], code)) return OnlineUsage("bad join code", args[i]);
    } else if (a == "--personality" && hasValue) {
      if (!ParseNumber(args[++i], 0, AI_MAX - 1, n)) return OnlineUsage("bad personality (0 to 2)", args[i]);
      config.personality = static_cast<PERSONALITIES>(n);
    } else if (a == "--server" && hasValue) {
      const std::string_view s = args[++i];
      const size_t colon = s.find(':');
      // Without a colon, find gives npos and substr takes the whole text, so the link keeps its
      // default port.
      link.domain = std::string(s.substr(0, colon));
      if (link.domain.empty()) return OnlineUsage("bad server", s);
      if (colon != std::string_view::npos) {
        if (!ParseNumber(s.substr(colon + 1), 1, 65535, n)) return OnlineUsage("bad server port", s);
        link.port = static_cast<unsigned short>(n);
      }
    } else if (a == "--forfeit" && hasValue) {
      if (!ParseNumber(args[++i], 1, 86400, n)) return OnlineUsage("bad forfeit seconds", args[i]);
      config.forfeitMs = n * 1000;
      // Keeps the pings well inside the forfeit time, so that a short limit is not used up between
      // two of them: 20 seconds give 20000 ms and a ping at least every 5001 ms.
      config.pingMs = std::min<uint64_t>(config.pingMs, config.forfeitMs / 4 + 1);
    } else if (a == "--pace" && hasValue) {
      if (!ParseNumber(args[++i], 0, 60000, n)) return OnlineUsage("bad pace", args[i]);
      pace = n;
    } else if (a == "--times") {
      times = true;
    } else if (a == "--record" && hasValue) {
      recordFile = std::string(args[++i]);
    } else {
      return OnlineUsage("bad argument", a);
    }
  }
  // Equal flags mean that neither or both were given.
  if (host == join) return OnlineUsage("say either --host or --join CODE", "");
  if (host) code = net::NewJoinCode();
  config.side = host ? 0 : 1;
  config.seed = net::RandomSeed();
  link.code = code;
  link.side = config.side;
  link.host = host;
  UseOwnRandom();
  SeedRandom(static_cast<uint32_t>(config.seed[0] | config.seed[1] << 8 | config.seed[2] << 16));

  net::XmppLink xmpp(link);
  uint64_t now = NowMs();
  net::Session session(config, now);
  const uint64_t startedAt = now;
  // Zero makes the first roll or move due as soon as it is our turn; overAt below uses zero for a
  // game that is not over yet.
  uint64_t actAt = 0;
  size_t shown = 0;
  uint64_t overAt = 0;
  bool codeShown = false;
  for (;;) {
    now = NowMs();
    // Wait for the socket until the session's next tick or our next move is due.
    uint64_t wait = std::min<uint64_t>(session.NextTickIn(now), 1000);
    // The nearer deadline wins: a tick due in 400 ms and a move due in 250 ms give a wait of 250.
    // When our turn is already due the wait is zero, so the pump does not hold it up.
    if (actAt > now) wait = std::min(wait, actAt - now);
    else if (session.MyTurnToRoll() || session.MyTurnToMove()) wait = 0;
    xmpp.Pump(static_cast<unsigned long>(wait));
    // The pump may have waited up to a second, so the time is read again before anything is judged
    // by it.
    now = NowMs();
    if (!xmpp.Error().empty()) {
      std::fprintf(stderr, "wopple-cli online: %s\n", xmpp.Error().c_str());
      return 1;
    }
    // Back in the room, or the other side just came in: each side sends what the other
    // has not acknowledged.
    const bool rejoined = xmpp.TakeRejoined();
    if (rejoined) std::puts("link back in the room");
    // The single | calls TakePeerArrived even when rejoined is already true; || would skip that
    // call on this pass.
    if (rejoined | xmpp.TakePeerArrived()) session.Reconnected(now);
    for (const std::string& line : xmpp.TakeReceived()) {
      std::string why;
      // A refused line is reported and the loop goes on; whether the game must end is the
      // session's decision, read from Stopped below.
      if (session.Receive(line, now, &why) == net::Verdict::kRefused) {
        std::fprintf(stderr, "refused: %s\n", why.c_str());
      }
    }
    // A stop that comes from the tick or the move further down is seen on the next pass, after
    // this one has had its chance to send queued lines.
    if (session.Stopped()) {
      std::fprintf(stderr, "wopple-cli online: the game stopped: %s\n", session.StopReason().c_str());
      // The game so far is kept all the same.
      WriteRecord(recordFile, RecordText(session.Game()));
      return 1;
    }
    // Only the joiner gives up here; a host goes on waiting for an opponent.
    if (join && !session.Game().Started() && now - startedAt > config.forfeitMs) {
      std::fprintf(stderr, "wopple-cli online: no game began within %llu s: the server or the host does not answer\n",
                   static_cast<unsigned long long>(config.forfeitMs / 1000));
      return 1;
    }
    session.Tick(now);
    // At most one roll or one move is made per pass, and the turn is asked for afresh on the next
    // one.
    if (now >= actAt && (session.MyTurnToRoll() || session.MyTurnToMove())) {
      if (session.MyTurnToRoll()) {
        session.Roll(now);
      } else {
        // The computer thinks on a copy. The real game changes only through session.Play, which
        // also gets an explicit pass when no move is chosen.
        MATCH m = session.Game().Match();
        AI_MOVE move;
        const PLAY play = DoComputerMove(m, move) ? PLAY{PLAY_MOVE, move.scol, move.srow, move.dcol, move.drow}
                                                  : PLAY{PLAY_PASS, 0, 0, 0, 0};
        session.Play(play, now);
      }
      // The pause follows each roll as well as each move: a pace of 500 keeps any two of our
      // actions at least 500 ms apart.
      actAt = now + pace;
    }
    if (xmpp.InRoom() && !codeShown) {
      // Only once the room is there: a joiner that came sooner would find no game.
      std::printf("code %s\n", code.Text().c_str());
      codeShown = true;
    }
    // Until the link is in the room, outgoing lines stay queued in the session rather than being
    // taken out with nowhere to go.
    if (xmpp.InRoom()) {
      for (const std::string& line : session.TakeOutgoing()) xmpp.Send(line);
    }
    const std::vector<std::string>& lines = session.Game().Lines();
    // shown is the index of the first line not yet printed and lives across passes, so each line
    // is printed once.
    for (; shown < lines.size(); ++shown) {
      std::printf("play %s\n", lines[shown].c_str());
      if (times) std::printf("time %zu %llu\n", shown, static_cast<unsigned long long>(now));
    }
    // Output to a pipe is buffered in blocks; without the flush a script would see the code and
    // the plays late.
    std::fflush(stdout);
    if (session.Game().Over()) {
      // A moment for the last messages and their acknowledgement to cross.
      if (overAt == 0) overAt = now;
      if (now - overAt > 1500) break;
    }
  }
  const net::NetGame& game = session.Game();
  const std::string record = RecordText(game);
  if (!WriteRecord(recordFile, record)) return 1;
  // The last line tells how the game ended; rfind from position 0 tests only whether the line
  // begins with the word.
  const std::string& last = game.Lines().back();
  std::printf("winner %d%s\n", game.Winner(), last.rfind("forfeit", 0) == 0 ? " by forfeit" : "");
  std::printf("bytes sent %llu received %llu\n", static_cast<unsigned long long>(xmpp.BytesSent()),
              static_cast<unsigned long long>(xmpp.BytesReceived()));
  std::fputs(record.c_str(), stdout);
  return 0;
}

// VerifyRecord does the judging. The replay after it serves only to get the counts and the winner
// for the message.
int CmdVerify(const std::vector<std::string_view>& args) {
  if (args.size() != 1) {
    std::fputs("usage: wopple-cli verify RECORD\n", stderr);
    return kUsage;
  }
  const std::string path(args[0]);
  std::string text;
  // One byte past the limit tells a file that is too long from one that just fits.
  if (ReadPlainFile(path.c_str(), text, kMaxRecord + 1) != 1) {
    std::fprintf(stderr, "wopple-cli verify: cannot read %s\n", path.c_str());
    return 1;
  }
  if (text.size() > kMaxRecord) {
    std::fputs("wopple-cli verify: not a record (too long)\n", stderr);
    return 1;
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  const std::string why = net::VerifyRecord(lines);
  if (!why.empty()) {
    std::fprintf(stderr, "wopple-cli verify: %s\n", why.c_str());
    return 1;
  }
  net::NetGame game;
  for (const std::string& l : lines) {
    // Roll and hash lines are left out of this replay; they have already been through
    // VerifyRecord.
    if (l.rfind("roll ", 0) != 0 && l.rfind("hash ", 0) != 0) game.ApplyLine(l, nullptr);
  }
  std::printf("ok: %zu events, %d draws, winner %d\n", game.Events(), game.Draws(), game.Winner());
  return 0;
}
