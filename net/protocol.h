// The game's messages between two copies, one line of ASCII each:
//   KIND SEQ ACK EVENTS HASH [FIELDS]
// SEQ numbers the sender's messages (an ack, a ping or a resume repeats the last number
// and is not itself acknowledged), ACK is the last number it received, EVENTS and HASH the
// length and running hash of the game as the sender had it when it wrote the message.
// Everything read from the network goes through ParseMessage, which accepts only the one
// canonical spelling of each message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/sha256.h"

namespace net {

constexpr int kProtocolVersion = 1;
// No message of the game comes near this; anything longer is refused unread.
constexpr size_t kMaxMessage = 512;
// Numbers above this are refused, so that counters never wrap.
constexpr uint32_t kMaxNumber = 1000000000;

enum class Kind {
  kHello,    // VERSION SIDE PTYPE PERSONALITY ANCHOR: the side's commitment to its dice chain
  kShare,    // DRAW VALUE: the side's value for one draw of the dice
  kMove,     // SCOL SROW DCOL DROW
  kPass,     // the side to move gives up the rest of its turn
  kResign,   // the sender gives up the game
  kForfeit,  // SIDE: the sender has not heard from SIDE for longer than the limit
  kAck,      // nothing new: acknowledges, and shows the sender is still there
  kResume,   // ANSWER: after the link came back, send what I have not acknowledged (and,
             // when ANSWER is 1, ask the same of me)
};

struct Message {
  Kind kind = Kind::kAck;
  uint32_t seq = 0;
  uint32_t ack = 0;
  uint32_t events = 0;
  Digest hash{};
  // kHello: a = version, b = side, c = player type, d = personality, value = anchor.
  // kShare: a = draw, value. kMove: a, b, c, d. kForfeit: a = side.
  uint32_t a = 0, b = 0, c = 0, d = 0;
  Digest value{};
};

// A numbered message is kept until acknowledged and sent again after a reconnect.
inline bool Numbered(Kind k) { return k != Kind::kAck && k != Kind::kResume; }

std::string FormatMessage(const Message& m);
// The message, or nothing with `why` saying what is wrong with the text.
std::optional<Message> ParseMessage(std::string_view text, std::string* why = nullptr);

}  // namespace net
