/*
 * Turns a Message into its line of text and back. One table gives each kind's name and the fields
 * that follow the hash, and both directions read it, so a kind is described in a single place.
 * Reading splits the line at spaces, finds the kind, checks the number of fields, and only then
 * reads them.
 */
#include "net/protocol.h"

#include <array>
#include <vector>

namespace net {
namespace {

struct KindInfo {
  Kind kind;
  const char* name;
  int numbers;  // fields after the hash that are numbers
  bool value;   // and a 64-digit value after them
};

constexpr std::array<KindInfo, 8> kKinds = {{
    {Kind::kHello, "hello", 4, true},
    {Kind::kShare, "share", 1, true},
    {Kind::kMove, "move", 4, false},
    {Kind::kPass, "pass", 0, false},
    {Kind::kResign, "resign", 0, false},
    {Kind::kForfeit, "forfeit", 1, false},
    {Kind::kAck, "ack", 0, false},
    {Kind::kResume, "resume", 1, false},
}};

const KindInfo& InfoOf(Kind k) {
  for (const KindInfo& i : kKinds) {
    if (i.kind == k) return i;
  }
  // Falls back to the ack entry, so the order of kKinds matters: ack has to stay at index 6.
  return kKinds[6];
}

// Decimal without sign or leading zeros, at most kMaxNumber.
bool ParseNumber(std::string_view t, uint32_t& out) {
  // Ten digits are enough for kMaxNumber, and even 9999999999 fits the 64-bit sum, so the range
  // check below sees the true value.
  if (t.empty() || t.size() > 10 || (t.size() > 1 && t[0] == '0')) return false;
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > kMaxNumber) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool Fail(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return false;
}

}  // namespace

std::string FormatMessage(const Message& m) {
  const KindInfo& info = InfoOf(m.kind);
  std::string out = info.name;
  for (uint32_t v : {m.seq, m.ack, m.events}) out += " " + std::to_string(v);
  out += " " + Hex(m.hash);
  const uint32_t fields[4] = {m.a, m.b, m.c, m.d};
  for (int i = 0; i < info.numbers; ++i) out += " " + std::to_string(fields[i]);
  if (info.value) out += " " + Hex(m.value);
  return out;
}

std::optional<Message> ParseMessage(std::string_view text, std::string* why) {
  if (text.size() > kMaxMessage) {
    Fail(why, "message too long");
    return std::nullopt;
  }
  std::vector<std::string_view> words;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(' ', start);
    // Two spaces in a row, or one at the end, give an empty word, which then counts as a field.
    words.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
    if (words.size() > 12) {
      Fail(why, "too many fields");
      return std::nullopt;
    }
  }
  const KindInfo* info = nullptr;
  for (const KindInfo& i : kKinds) {
    if (words[0] == i.name) info = &i;
  }
  if (info == nullptr) {
    Fail(why, "unknown kind of message");
    return std::nullopt;
  }
  // Five words open every message: kind, seq, ack, events and hash. A hello has 5 + 4 + 1 = 10, a
  // move 5 + 4 = 9.
  const size_t expected = 5 + static_cast<size_t>(info->numbers) + (info->value ? 1 : 0);
  if (words.size() != expected) {
    Fail(why, "wrong number of fields");
    return std::nullopt;
  }
  Message m;
  m.kind = info->kind;
  // Numbers the kind does not carry stay 0 in the message.
  uint32_t fields[4] = {0, 0, 0, 0};
  bool ok = ParseNumber(words[1], m.seq) && ParseNumber(words[2], m.ack) && ParseNumber(words[3], m.events) &&
            ParseHex(words[4], m.hash);
  for (int i = 0; ok && i < info->numbers; ++i) ok = ParseNumber(words[5 + static_cast<size_t>(i)], fields[i]);
  if (ok && info->value) ok = ParseHex(words.back(), m.value);
  if (!ok) {
    Fail(why, "malformed field");
    return std::nullopt;
  }
  m.a = fields[0];
  m.b = fields[1];
  m.c = fields[2];
  m.d = fields[3];
  return m;
}

}  // namespace net
