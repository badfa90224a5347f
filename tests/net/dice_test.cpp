#include "net/dice.h"

#include <gtest/gtest.h>

namespace {

net::Digest Seed(uint8_t fill) {
  net::Digest d{};
  d.fill(fill);
  return d;
}

TEST(NetDice, EachValueHashesToTheOneBefore) {
  const net::DiceChain chain(Seed(7), 50);
  EXPECT_EQ(chain.Length(), 50);
  for (int k = 1; k <= chain.Length(); ++k) {
    EXPECT_TRUE(net::FollowsOn(k == 1 ? chain.Anchor() : chain.Value(k - 1), chain.Value(k))) << k;
  }
  EXPECT_EQ(chain.Value(50), Seed(7));
  // One bit changed, a value from another chain, a value out of order: all caught.
  net::Digest forged = chain.Value(3);
  forged[31] ^= 1;
  EXPECT_FALSE(net::FollowsOn(chain.Value(2), forged));
  EXPECT_FALSE(net::FollowsOn(chain.Value(2), net::DiceChain(Seed(8), 50).Value(3)));
  EXPECT_FALSE(net::FollowsOn(chain.Value(2), chain.Value(4)));
  EXPECT_FALSE(net::FollowsOn(chain.Value(3), chain.Value(2)));
}

TEST(NetDice, ThirtySixThousandRollsAreEven) {
  // Two chains as two players would commit to them; every pair of the 36 equally likely.
  constexpr int kRolls = 36000;
  const net::DiceChain a(Seed(1), kRolls), b(Seed(2), kRolls);
  int pairs[6][6] = {};
  int faces[2][6] = {};
  for (int k = 1; k <= kRolls; ++k) {
    int16_t dice[2];
    net::DiceFromValues(a.Value(k), b.Value(k), dice);
    ASSERT_TRUE(dice[0] >= 1 && dice[0] <= 6 && dice[1] >= 1 && dice[1] <= 6);
    ++pairs[dice[0] - 1][dice[1] - 1];
    ++faces[0][dice[0] - 1];
    ++faces[1][dice[1] - 1];
  }
  double chi = 0;
  for (auto& row : pairs) {
    for (int n : row) chi += (n - 1000.0) * (n - 1000.0) / 1000.0;
  }
  // 35 degrees of freedom: 66.6 is exceeded by chance once in a thousand.
  EXPECT_LT(chi, 66.6);
  for (auto& die : faces) {
    double c = 0;
    for (int n : die) c += (n - 6000.0) * (n - 6000.0) / 6000.0;
    EXPECT_LT(c, 20.5);  // 5 degrees of freedom, p = 0.001
  }
}

TEST(NetDice, BothSidesValuesChangeTheRoll) {
  // Neither side alone decides: with one side's value fixed, the other's still moves the dice.
  const net::DiceChain a(Seed(3), 200), b(Seed(4), 200);
  int same = 0;
  for (int k = 1; k <= 200; ++k) {
    int16_t x[2], y[2];
    net::DiceFromValues(a.Value(1), b.Value(k), x);
    net::DiceFromValues(a.Value(1), b.Value(k == 200 ? 1 : k + 1), y);
    same += x[0] == y[0] && x[1] == y[1];
  }
  EXPECT_LT(same, 20);  // 1 in 36 by chance
}

}  // namespace
