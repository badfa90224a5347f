#include "dib/fast32.h"

#include <cstring>

void COPYDIBBITS(void* dest, const void* src, uint32_t width, uint32_t height, int32_t destPitch, int32_t srcPitch) {
  if (width == 0 || height == 0) return;
  auto* d = static_cast<uint8_t*>(dest);
  auto* s = static_cast<const uint8_t*>(src);
  for (uint32_t row = 0; row < height; ++row, d += destPitch, s += srcPitch) std::memcpy(d, s, width);
}

namespace {

// Sixteen pixels at once; GCC and Clang turn the operations into SIMD instructions.
using Pixels16 = uint8_t __attribute__((vector_size(16)));

}  // namespace

void TRANSCOPYDIBBITS(void* dest, const void* src, uint32_t width, uint32_t height, int32_t destPitch, int32_t srcPitch,
                      int trans) {
  if (width == 0 || height == 0) return;
  const uint8_t key = uint8_t(trans);
  Pixels16 keys;
  std::memset(&keys, key, sizeof keys);
  auto* d = static_cast<uint8_t*>(dest);
  auto* s = static_cast<const uint8_t*>(src);
  for (uint32_t row = 0; row < height; ++row, d += destPitch, s += srcPitch) {
    uint32_t k = 0;
    for (; k + 16 <= width; k += 16) {
      Pixels16 sv, dv;
      std::memcpy(&sv, s + k, 16);
      std::memcpy(&dv, d + k, 16);
      // All ones where the source holds the key: keep the destination there.
      auto keep = reinterpret_cast<Pixels16>(sv == keys);
      dv = (dv & keep) | (sv & ~keep);
      std::memcpy(d + k, &dv, 16);
    }
    for (; k < width; ++k)
      if (s[k] != key) d[k] = s[k];
  }
}
