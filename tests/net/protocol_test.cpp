#include "net/protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHash = net::Hex(net::HashOf(std::string_view("x")));

TEST(NetProtocol, EveryKindReadsBackAsWritten) {
  net::Message m;
  m.seq = 12;
  m.ack = 11;
  m.events = 40;
  m.hash = net::HashOf(std::string_view("game"));
  m.value = net::HashOf(std::string_view("value"));
  m.a = 1;
  m.b = 1;
  m.c = 0;
  m.d = 2;
  for (net::Kind k : {net::Kind::kHello, net::Kind::kShare, net::Kind::kMove, net::Kind::kPass, net::Kind::kResign,
                      net::Kind::kForfeit, net::Kind::kAck, net::Kind::kResume}) {
    m.kind = k;
    const std::string text = net::FormatMessage(m);
    const auto back = net::ParseMessage(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(net::FormatMessage(*back), text);
    EXPECT_LE(text.size(), net::kMaxMessage);
  }
}

TEST(NetProtocol, OnlyTheCanonicalSpellingIsRead) {
  const std::string good = "move 3 2 5 " + kHash + " 0 3 1 5";
  ASSERT_TRUE(net::ParseMessage(good));
  const std::string bad[] = {
      std::string(1 << 20, 'a'),                     // a megabyte
      "move 3 2 5 " + kHash + " 0 3 1 5 ",           // a trailing space
      "move  3 2 5 " + kHash + " 0 3 1 5",           // two spaces
      "move 03 2 5 " + kHash + " 0 3 1 5",           // a leading zero
      "move -3 2 5 " + kHash + " 0 3 1 5",           // a sign
      "move 3 2 5 " + kHash + " 0 3 1",              // a field missing
      "move 3 2 5 " + kHash + " 0 3 1 5 7",          // one too many
      "move 3 2 5 " + kHash.substr(2) + " 0 3 1 5",  // a short hash
      "Move 3 2 5 " + kHash + " 0 3 1 5",            // another kind
      "move 3 2 1000000001 " + kHash + " 0 3 1 5",   // a number past the limit
      "move 3 2 99999999999 " + kHash + " 0 3 1 5",  // one that would wrap
      "move 3 2 5 " + kHash + " 0 3 1 5\n",          // a line end
      std::string("move 3 2 5 ") + '\0' + kHash,     // a zero byte
      "",
      std::string(600, ' '),
  };
  for (const std::string& text : bad) {
    std::string why;
    EXPECT_FALSE(net::ParseMessage(text, &why)) << text.substr(0, 80);
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
