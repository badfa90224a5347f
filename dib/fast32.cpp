#include "dib/fast32.h"

#include <cstring>

void COPYDIBBITS(void* dest, const void* src, uint32_t width, uint32_t height, int32_t destPitch,
                 int32_t srcPitch) {
  if (width == 0 || height == 0) return;
  auto* d = static_cast<uint8_t*>(dest);
  auto* s = static_cast<const uint8_t*>(src);
  for (uint32_t row = 0; row < height; ++row, d += destPitch, s += srcPitch) std::memcpy(d, s, width);
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// 0xFF in every byte of v that is 0, 0x00 in every other byte (exact, no carries
// between bytes).
uint64_t ZeroBytes(uint64_t v) {
  uint64_t high = ~(((v & kLow7) + kLow7) | v | kLow7);
  return (high >> 7) * 0xFF;
}

}  // namespace

void TRANSCOPYDIBBITS(void* dest, const void* src, uint32_t width, uint32_t height, int32_t destPitch,
                      int32_t srcPitch, int trans) {
  if (width == 0 || height == 0) return;
  const uint8_t key = uint8_t(trans);
  const uint64_t keys = kOnes * key;
  auto* d = static_cast<uint8_t*>(dest);
  auto* s = static_cast<const uint8_t*>(src);
  for (uint32_t row = 0; row < height; ++row, d += destPitch, s += srcPitch) {
    uint32_t k = 0;
    // Eight pixels a pass: keep the destination where the source holds the key.
    for (; k + 8 <= width; k += 8) {
      uint64_t sv, dv;
      std::memcpy(&sv, s + k, 8);
      uint64_t keep = ZeroBytes(sv ^ keys);
      if (keep == ~0ull) continue;
      if (keep == 0) {
        std::memcpy(d + k, &sv, 8);
        continue;
      }
      std::memcpy(&dv, d + k, 8);
      dv = (dv & keep) | (sv & ~keep);
      std::memcpy(d + k, &dv, 8);
    }
    for (; k < width; ++k)
      if (s[k] != key) d[k] = s[k];
  }
}
