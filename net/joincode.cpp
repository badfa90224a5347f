/*
 * Makes join codes from the system's randomness and reads typed ones back into the same two
 * halves.
 */
#include "net/joincode.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace net {

JoinCode NewJoinCode() {
  std::string text;
  while (text.size() < 8) {
    uint8_t b = 0;
    if (getentropy(&b, 1) != 0) {
      std::perror("getentropy");
      std::abort();
    }
    text.push_back(kCodeAlphabet[b % kCodeAlphabet.size()]);  // 256 is a multiple of 32
  }
  return {text.substr(0, 4), text.substr(4)};
}

// Both k7q2mp3x and K7Q2-MP3X give K7Q2 and MP3X. A dash anywhere but after the fourth character
// is refused, and `out` is written only on success.
bool ParseJoinCode(std::string_view text, JoinCode& out) {
  std::string chars;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-' && i == 4 && chars.size() == 4) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kCodeAlphabet.find(c) == std::string_view::npos || chars.size() == 8) return false;
    chars.push_back(c);
  }
  if (chars.size() != 8) return false;
  out = {chars.substr(0, 4), chars.substr(4)};
  return true;
}

}  // namespace net
