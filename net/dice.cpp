/*
 * Builds a side's chain of dice secrets, checks one value against the one before it, and turns a
 * pair of values into two dice.
 */
#include "net/dice.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace net {

DiceChain::DiceChain(const Digest& seed, int length) : values_(static_cast<size_t>(length) + 1) {
  values_.back() = seed;
  // Filled from the back, each value being the hash of the one after it: showing value k gives
  // away the earlier ones but not value k + 1.
  for (int k = length; k > 0; --k) values_[static_cast<size_t>(k) - 1] = HashOf(values_[static_cast<size_t>(k)]);
}

Digest RandomSeed() {
  Digest seed{};
  if (getentropy(seed.data(), seed.size()) != 0) {
    // Without the system's randomness the dice could be foreseen: no game.
    std::perror("getentropy");
    std::abort();
  }
  return seed;
}

bool FollowsOn(const Digest& previous, const Digest& next) { return HashOf(next) == previous; }

// Both copies must pass side 0's value first, since swapped values hash to other dice.
void DiceFromValues(const Digest& side0, const Digest& side1, int16_t dice[2]) {
  constexpr unsigned kLimit = 252;  // 6 * 42: the largest multiple of six a byte holds
  int found = 0;
  for (uint32_t counter = 0; found < 2; ++counter) {
    Sha256 h;
    h.Update("wopple dice");
    h.Update(side0.data(), side0.size());
    h.Update(side1.data(), side1.size());
    const uint8_t c[4] = {static_cast<uint8_t>(counter >> 24), static_cast<uint8_t>(counter >> 16),
                          static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter)};
    h.Update(c, sizeof c);
    for (uint8_t b : h.Final()) {
      if (b >= kLimit) continue;
      dice[found++] = static_cast<int16_t>(b % 6 + 1);
      if (found == 2) break;
    }
  }
}

}  // namespace net
