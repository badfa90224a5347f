/*
 * Checks that new join codes have the agreed shape and survive a trip through text, and that the
 * parser forgives letter case and a left-out hyphen but refuses other departures.
 */
#include "net/joincode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(NetJoinCode, CodesAreEightCharactersWithoutLookAlikes) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const net::JoinCode code = net::NewJoinCode();
    const std::string text = code.Text();
    // Four characters, a hyphen and four more.
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[4], '-');
    for (char c : code.room + code.password) EXPECT_EQ(std::string("01OI").find(c), std::string::npos) << text;
    net::JoinCode back;
    ASSERT_TRUE(net::ParseJoinCode(text, back));
    EXPECT_EQ(back.Text(), text);
    seen.insert(text);
  }
  // Allows at most four repeats in 200 codes; a generator stuck on few values fails here.
  EXPECT_GT(seen.size(), 195u);
}

TEST(NetJoinCode, ReadsACodeAsAPersonTypesIt) {
  struct Case {
    const char* typed;
    const char* code;  // nullptr: refused
  };
  // The hyphen may be absent but not moved: "K7Q2MP3X" is read, "K7Q-2MP3X" refused.
  const Case cases[] = {
      {"K7Q2-MP3X", "K7Q2-MP3X"}, {"k7q2-mp3x", "K7Q2-MP3X"},
      {"K7Q2MP3X", "K7Q2-MP3X"},  {"K7Q2-MP3", nullptr},
      {"K7Q2-MP3XY", nullptr},    {"K7Q-2MP3X", nullptr},
      {"K0Q2-MP3X", nullptr},     {"K7Q2-MP1X", nullptr},
      {"K7Q2 MP3X", nullptr},     {"", nullptr},
      {"K7Q2--MP3X", nullptr},    {"../../x/y", nullptr},
  };
  for (const Case& c : cases) {
    net::JoinCode code;
    const bool ok = net::ParseJoinCode(c.typed, code);
    EXPECT_EQ(ok, c.code != nullptr) << c.typed;
    if (ok && c.code != nullptr) {
      EXPECT_EQ(code.Text(), c.code);
    }
  }
}

}  // namespace
