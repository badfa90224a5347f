// Dice neither side can steer or foresee. Each side commits at the start to a hash chain
// of secrets: value k of n is SHA-256 applied n - k times to a random seed, so value 0 (the
// anchor) is sent first and each later value hashes to the one before it. A draw takes
// both sides' next values; the dice come from their hash by rejection sampling.
#pragma once

#include <cstdint>
#include <vector>

#include "net/sha256.h"

namespace net {

// Draws per side in one game: a game takes one per turn and a few more for re-rolled
// doubles; games of the rules end far sooner.
constexpr int kChainLength = 4096;

class DiceChain {
 public:
  explicit DiceChain(const Digest& seed, int length = kChainLength);
  const Digest& Anchor() const { return values_[0]; }
  // Value k, 1 <= k <= Length().
  const Digest& Value(int k) const { return values_[static_cast<size_t>(k)]; }
  int Length() const { return static_cast<int>(values_.size()) - 1; }

 private:
  std::vector<Digest> values_;
};

// A fresh secret seed from the system's random source.
Digest RandomSeed();

// True when `next` is the value that follows `previous` in a chain.
bool FollowsOn(const Digest& previous, const Digest& next);

// The two dice of one draw from side 0's and side 1's values: bytes of their hash (and of
// further hashes with a counter, if ever needed) at or above 252 are skipped, so that each
// face is equally likely.
void DiceFromValues(const Digest& side0, const Digest& side1, int16_t dice[2]);

}  // namespace net
