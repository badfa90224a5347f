#include "net/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "ai/ai.h"
#include "base/random.h"
#include "game/turns.h"

namespace {

net::Digest Seed(uint8_t fill) {
  net::Digest d{};
  d.fill(fill);
  return d;
}

net::SessionConfig Config(int16_t side) {
  net::SessionConfig c;
  c.side = side;
  c.ptype = PTYPE_COMPUTER;
  c.personality = side == 0 ? AI_AGGRESSIVE : AI_DEFENSIVE;
  c.seed = Seed(static_cast<uint8_t>(10 + side));
  c.forfeitMs = 60000;
  c.pingMs = 5000;
  return c;
}

// Two sessions and the line between them, each side played by the computer. A filter may
// change, drop or keep back what one side sends.
struct Table {
  uint64_t now = 0;
  net::Session side[2] = {net::Session(Config(0), 0), net::Session(Config(1), 0)};
  std::deque<std::string> line[2];  // what is on its way to side i
  bool cut = false;
  bool stopAtCut = false;  // Run returns at a cut (else the cut line swallows everything)
  // Returns false to drop the message; may change it.
  std::function<bool(int from, std::string& text)> filter;
  std::vector<std::string> refused[2];
  size_t bytes = 0;

  void Collect() {
    for (int s = 0; s < 2; ++s) {
      for (std::string& text : side[s].TakeOutgoing()) {
        if (cut || (filter && !filter(s, text))) continue;
        bytes += text.size();
        line[1 - s].push_back(std::move(text));
      }
    }
  }
  bool Deliver() {
    bool any = false;
    for (int s = 0; s < 2; ++s) {
      while (!line[s].empty()) {
        std::string text = std::move(line[s].front());
        line[s].pop_front();
        std::string why;
        if (side[s].Receive(text, now, &why) == net::Verdict::kRefused) refused[s].push_back(why);
        any = true;
      }
    }
    return any;
  }
  // The computer of side s does one thing if it has one to do.
  bool Act(int s) {
    net::Session& me = side[s];
    if (me.MyTurnToRoll()) return me.Roll(now);
    if (!me.MyTurnToMove()) return false;
    MATCH m = me.Game().Match();
    AI_MOVE move;
    if (!DoComputerMove(m, move)) return me.Play({PLAY_PASS, 0, 0, 0, 0}, now);
    return me.Play({PLAY_MOVE, move.scol, move.srow, move.dcol, move.drow}, now);
  }
  // Plays until the game ends or stops; at most `steps` actions. When neither side has
  // anything to do, time passes to the next tick (a ping finds what went missing).
  void Run(int steps = 100000) {
    for (int i = 0; i < steps; ++i) {
      now += 10;
      Collect();
      if (cut && stopAtCut) break;
      if (Deliver()) continue;
      if (Over() || side[0].Stopped() || side[1].Stopped()) break;
      if (Act(0) || Act(1)) continue;
      now += std::min(side[0].NextTickIn(now), side[1].NextTickIn(now));
      side[0].Tick(now);
      side[1].Tick(now);
    }
  }
  bool Over() const { return side[0].Game().Over() && side[1].Game().Over(); }
};

void ExpectSameGame(const Table& t) {
  EXPECT_EQ(t.side[0].Game().Lines(), t.side[1].Game().Lines());
  EXPECT_EQ(t.side[0].Game().Hash(), t.side[1].Game().Hash());
  std::vector<std::string> record = t.side[0].Game().Lines();
  record.push_back("hash " + net::Hex(t.side[0].Game().Hash()));
  EXPECT_EQ(net::VerifyRecord(record), "");
}

TEST(NetSession, TwoCopiesPlayAWholeGameToTheSameRecord) {
  SeedRandom(5);
  Table t;
  t.Run();
  ASSERT_TRUE(t.Over());
  EXPECT_FALSE(t.side[0].Stopped() || t.side[1].Stopped()) << t.side[0].StopReason() << t.side[1].StopReason();
  EXPECT_TRUE(t.refused[0].empty() && t.refused[1].empty());
  ExpectSameGame(t);
  // The game ended by the rules: twelve stones in a goal.
  EXPECT_GE(Winner(t.side[0].Game().Match().save), 0);
  EXPECT_GT(t.side[0].Game().Draws(), 20);
}

// One message of side 1 changed on its way; side 0 must refuse it and stop, naming why.
TEST(NetSession, ACheatOrAForgeryIsRefusedAndStopsTheGame) {
  struct Case {
    const char* name;
    std::string kind;                               // the first message of this kind after the start
    std::function<std::string(std::string)> forge;  // how it is changed
    const char* why;
  };
  auto replaceWord = [](const std::string& text, size_t word, const std::string& with) {
    size_t start = 0;
    for (size_t i = 0; i < word; ++i) start = text.find(' ', start) + 1;
    const size_t end = text.find(' ', start);
    return text.substr(0, start) + with + (end == std::string::npos ? "" : text.substr(end));
  };
  const std::string otherValue = net::Hex(net::HashOf(std::string_view("guess")));
  auto falseForfeit = [](const std::string& s) {
    net::Message m = *net::ParseMessage(s);
    m.kind = net::Kind::kForfeit;
    m.a = 0;
    return net::FormatMessage(m);
  };
  const Case cases[] = {
      {"a claim that side 0 is gone while it plays", "move", falseForfeit, "a false forfeit"},
      {"a move onto a square the dice do not reach", "move", [&](std::string s) { return replaceWord(s, 8, "13"); },
       "an illegal move"},
      {"a dice value off its chain", "share", [&](std::string s) { return replaceWord(s, 6, otherValue); },
       "a forged dice value"},
      {"a forged running hash", "move", [&](std::string s) { return replaceWord(s, 4, otherValue); },
       "differs from ours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedRandom(9);
    Table t;
    bool done = false;
    t.filter = [&](int from, std::string& text) {
      if (from == 1 && !done && text.rfind(c.kind + " ", 0) == 0 && t.side[1].Game().Events() > 6) {
        text = c.forge(text);
        done = true;
      }
      return true;
    };
    t.Run();
    ASSERT_TRUE(done);
    ASSERT_TRUE(t.side[0].Stopped());
    EXPECT_NE(t.side[0].StopReason().find(c.why), std::string::npos) << t.side[0].StopReason();
    EXPECT_FALSE(t.side[0].Game().Over());
  }
}

TEST(NetSession, AReplayedMessageIsDroppedAndTheGameGoesOn) {
  SeedRandom(3);
  Table t;
  std::string kept;
  int copies = 0;
  t.filter = [&](int from, std::string& text) {
    if (from != 1) return true;
    if (kept.empty() && text.rfind("move ", 0) == 0) kept = text;
    // Every tenth message of side 1 is followed by the move kept from before.
    if (!kept.empty() && ++copies % 10 == 0) t.line[0].push_back(kept);
    return true;
  };
  t.Run();
  ASSERT_TRUE(t.Over());
  EXPECT_TRUE(t.refused[0].empty());
  ExpectSameGame(t);
}

TEST(NetSession, AMessageOutOfOrderIsRefusedAndTheRestIsAskedFor) {
  SeedRandom(4);
  Table t;
  int n = 0;
  std::string held;
  t.filter = [&](int from, std::string& text) {
    if (from != 0 || text.rfind("ack ", 0) == 0) return true;
    ++n;
    if (n == 8) {  // kept back one message, then sent after the next
      held = text;
      return false;
    }
    if (n == 9) t.line[1].push_back(text), t.line[1].push_back(held), text = held;
    return n != 9;
  };
  t.Run();
  ASSERT_TRUE(t.Over());
  ASSERT_FALSE(t.refused[1].empty());
  EXPECT_NE(t.refused[1][0].find("out of order"), std::string::npos) << t.refused[1][0];
  ExpectSameGame(t);
}

TEST(NetSession, ALinkCutMidGameResumesWithNoMoveLostOrDoubled) {
  SeedRandom(6);
  Table t;
  // Cut while messages are in flight, many times over a game.
  int n = 0, cuts = 0;
  t.filter = [&](int, std::string&) {
    if (++n % 37 == 0) {
      t.cut = true;
      ++cuts;
      return false;
    }
    return true;
  };
  t.stopAtCut = true;
  for (int round = 0; round < 1000 && !t.Over(); ++round) {
    t.Run();
    if (t.cut) {
      t.line[0].clear();
      t.line[1].clear();
      t.cut = false;
      t.side[0].Reconnected(t.now);
      t.side[1].Reconnected(t.now);
    }
  }
  EXPECT_EQ(t.side[0].Game().Lines().back().rfind("forfeit", 0), std::string::npos);
  EXPECT_GT(cuts, 10);
  ASSERT_TRUE(t.Over());
  EXPECT_FALSE(t.side[0].Stopped() || t.side[1].Stopped()) << t.side[0].StopReason() << t.side[1].StopReason();
  ExpectSameGame(t);
}

TEST(NetSession, ASideGonePastTheLimitLosesByForfeitAndIsTold) {
  SeedRandom(7);
  Table t;
  t.Run(300);
  ASSERT_TRUE(t.side[0].Game().Started() && !t.Over());
  // Side 1 is gone: nothing it sends arrives, and nothing reaches it.
  t.cut = true;
  t.now += 59000;
  t.side[0].Tick(t.now);
  EXPECT_FALSE(t.side[0].Game().Over());
  t.now += 1000;
  t.side[0].Tick(t.now);
  ASSERT_TRUE(t.side[0].Game().Over());
  EXPECT_EQ(t.side[0].Game().Winner(), 0);
  EXPECT_EQ(t.side[0].Game().Lines().back(), "forfeit 1");
  t.Collect();
  // It comes back and hears of it; both records end the same.
  t.cut = false;
  t.side[0].Reconnected(t.now);
  t.side[1].Reconnected(t.now);
  t.Run();
  EXPECT_EQ(t.side[1].Game().Winner(), 0);
  ExpectSameGame(t);
}

TEST(NetSession, BothSidesDeclaringTheOtherGoneKeepOneEnd) {
  for (int16_t first : {0, 1}) {
    SeedRandom(2);
    Table t;
    t.Run(300);
    ASSERT_TRUE(t.side[0].Game().Started() && !t.Over());
    t.cut = true;
    // One side notices a little before the other; the game may even have gone on at one.
    t.now += 61000;
    t.side[first].Tick(t.now);
    t.side[1 - first].Tick(t.now);
    ASSERT_TRUE(t.side[0].Game().Over() && t.side[1].Game().Over());
    t.Collect();
    t.cut = false;
    t.side[0].Reconnected(t.now);
    t.side[1].Reconnected(t.now);
    t.Run();
    EXPECT_EQ(t.side[0].Game().Winner(), t.side[1].Game().Winner());
    ExpectSameGame(t);
  }
}

TEST(NetSession, PingsKeepAWaitingSideFromForfeiting) {
  Table t;
  t.Run(20);
  ASSERT_TRUE(t.side[0].Game().Started());
  // A long wait with both there: pings go both ways, nobody forfeits.
  for (int i = 0; i < 200; ++i) {
    t.now += 1000;
    t.side[0].Tick(t.now);
    t.side[1].Tick(t.now);
    t.Collect();
    t.Deliver();
  }
  EXPECT_FALSE(t.side[0].Game().Over() || t.side[1].Game().Over());
}

TEST(NetRecord, VerifyCatchesAChangedRecord) {
  SeedRandom(8);
  Table t;
  t.Run();
  ASSERT_TRUE(t.Over());
  std::vector<std::string> record = t.side[0].Game().Lines();
  record.push_back("hash " + net::Hex(t.side[0].Game().Hash()));
  ASSERT_EQ(net::VerifyRecord(record), "");
  size_t roll = 0, draw = 0;
  for (size_t i = 20; i < record.size(); ++i) {
    if (roll == 0 && record[i].rfind("roll ", 0) == 0) roll = i;
    if (draw == 0 && record[i].rfind("draw ", 0) == 0) draw = i;
  }
  struct Case {
    const char* name;
    size_t line;
    std::string with;
    const char* why;
  };
  const std::string rolled = record[roll] == "roll 1 2" ? "roll 2 1" : "roll 1 2";
  std::string forged = record[draw];
  forged[forged.size() - 1] = forged.back() == '0' ? '1' : '0';
  const Case cases[] = {
      {"a roll the dice did not give", roll, rolled, "not what the dice give"},
      {"a value off its chain", draw, forged, "not the next of its chain"},
      {"another final hash", record.size() - 1, "hash " + net::Hex(net::HashOf(std::string_view("x"))),
       "hash does not match"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> bad = record;
    bad[c.line] = c.with;
    const std::string why = net::VerifyRecord(bad);
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
