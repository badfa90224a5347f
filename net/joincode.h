// The short code two players share to meet: eight characters of a base32 alphabet without
// the look-alikes 0, O, 1 and I, written K7Q2-MP3X. The first half names the room, the
// second is its password.
#pragma once

#include <string>
#include <string_view>

namespace net {

constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

struct JoinCode {
  std::string room;      // four characters
  std::string password;  // four characters
  std::string Text() const { return room + "-" + password; }
};

// A fresh code from the system's random source.
JoinCode NewJoinCode();
// Reads a code as a person types it: either case, with or without the dash.
bool ParseJoinCode(std::string_view text, JoinCode& out);

}  // namespace net
