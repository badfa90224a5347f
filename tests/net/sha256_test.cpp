/*
 * Checks SHA-256 digests against known vectors, hashing each message once in a single call and
 * once in pieces, then checks that the hex reader accepts what net::Hex writes and refuses near
 * misses.
 */
#include "net/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256, TheStandardsVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net::Hex(net::HashOf(c.message)), c.digest) << c.message.size() << " bytes";
    // Fed in uneven pieces the blocks still meet.
    net::Sha256 h;
    // Seven does not divide the 64-byte block, so the piece that starts at 63 straddles a
    // boundary. The empty message makes no Update call, and Final must still give its digest.
    for (size_t i = 0; i < c.message.size(); i += 7) h.Update(std::string_view(c.message).substr(i, 7));
    EXPECT_EQ(net::Hex(h.Final()), c.digest) << c.message.size() << " bytes in pieces";
  }
}

TEST(Sha256, HexReadsOnlyTheOneSpelling) {
  const net::Digest d = net::HashOf(std::string_view("abc"));
  net::Digest back{};
  ASSERT_TRUE(net::ParseHex(net::Hex(d), back));
  EXPECT_EQ(back, d);
  std::string upper = net::Hex(d);
  // The digest of "abc" starts with 'b', so only the case of one digit changes, not its value.
  upper[0] = 'B';
  for (const std::string& bad : {upper, net::Hex(d).substr(1), net::Hex(d) + "0", std::string(64, 'g')}) {
    EXPECT_FALSE(net::ParseHex(bad, back)) << bad;
  }
}

}  // namespace
