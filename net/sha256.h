// SHA-256 (FIPS 180-4), small and dependency-free so that the desktop and the page share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

using Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t size);
  void Update(std::string_view text) { Update(text.data(), text.size()); }
  Digest Final();

 private:
  void Block(const uint8_t* p);
  uint32_t h_[8];
  uint8_t buf_[64];
  size_t used_ = 0;
  uint64_t bytes_ = 0;
};

Digest HashOf(const void* data, size_t size);
inline Digest HashOf(std::string_view text) { return HashOf(text.data(), text.size()); }
inline Digest HashOf(const Digest& d) { return HashOf(d.data(), d.size()); }

// Lower-case hex of a digest, and back: false unless exactly 64 hex digits.
std::string Hex(const Digest& d);
bool ParseHex(std::string_view text, Digest& out);

}  // namespace net
