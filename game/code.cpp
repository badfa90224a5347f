/*
 * Turns a game into a short text and back by replaying it. The encoder writes the start, then
 * walks the steps on a copy of the match, turning each into a digit whose radix depends on the
 * position before it, and folds the digits into one big number that is sealed with a length and a
 * CRC. The decoder undoes the seal, rebuilds the start and peels the digits off again, replaying
 * each step to learn the next radix. Both directions therefore rely on the same list of legal
 * steps in the same order: a change to the rules or to that order changes what existing codes
 * mean.
 */
#include "game/code.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "game/undo.h"

namespace {

// The two sides' personalities in one byte: the three personalities as 0 to 8, as codes
// have always had them; with the Expert on a side, 9 onwards, four to a side.
constexpr int kPersonalityBytes = 9 + 16;
// With personalities 3 and 1 the byte is 9 + 3 + 4 = 16; GetStart takes off 9 and reads 7 % 4 = 3
// and 7 / 4 = 1.
uint8_t PersonalitiesByte(int p0, int p1) {
  if (p0 < AI_MAX && p1 < AI_MAX) return static_cast<uint8_t>(p0 + 3 * p1);
  return static_cast<uint8_t>(9 + p0 + 4 * p1);
}

constexpr const char* kDamaged = kGameCodeDamaged;
constexpr const char* kShort = kGameCodeShort;
constexpr const char* kNewer = kGameCodeNewer;
constexpr int kRollRadix = 36;
constexpr size_t kCrcBytes = 4;

// Start flags.
constexpr uint8_t kTournament = 0x01;
constexpr uint8_t kOwnHeader = 0x02;  // the header's 30 bytes follow the names
constexpr uint8_t kPosition = 0x80;   // the whole record follows instead of the sides
constexpr int kPtypeShift0 = 2;
constexpr int kPtypeShift1 = 4;
// Name bytes: the length of the text, or the default name.
constexpr uint8_t kDefaultName = 0x80;
constexpr uint8_t kNameTail = 0x40;  // the bytes after the terminator follow too

// Table-driven CRC-32, taking the low bit first; the table is built once, on the first call.
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The order must agree with Sextet, which computes the same positions by arithmetic.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string ToBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (uint8_t b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(acc >> bits) & 63];
    }
  }
  // Leftover bits are moved to the top of a last character and filled up with zeros. The single
  // byte 1 becomes "AQ": six zero bits, then 01 followed by four zeros.
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

// False on a character outside the alphabet. `padded` is whether the bits left over in
// the last character are zeros, as they are in a whole code.
bool FromBase64(std::string_view text, std::vector<uint8_t>& bytes, bool& padded) {
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = Sextet(c);
    if (v < 0) return false;
    // The mask only drops bits already written out; at most 12 bits are pending here.
    acc = ((acc << 6) | static_cast<uint32_t>(v)) & 0xFFFFFu;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  // "AQ" and "AR" both yield the byte 1, and only the leftover bits tell them apart. Reporting
  // them lets the caller refuse the second spelling.
  padded = (acc & ((1u << bits) - 1)) == 0;
  return true;
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutVarint(std::vector<uint8_t>& out, uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

// Must count exactly the bytes PutVarint writes, since SealGameCode works out the length from it:
// 127 takes one byte, 128 two.
size_t VarintSize(uint32_t v) {
  size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// Reads bytes from a code's body; any read past the end makes it fail.
struct Reader {
  // A reference, so the vector must outlive the reader. Once ok is false it stays false, which
  // lets callers read several fields and test it once at the end.
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool ok = true;

  uint8_t Byte() {
    if (at >= bytes.size()) {
      ok = false;
      return 0;
    }
    return bytes[at++];
  }
  uint32_t Varint() {
    uint32_t v = 0;
    // Five bytes are enough for 32 bits; a fifth that still announces another fails. Past the end
    // Byte gives 0, which ends the loop with ok already false.
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t b = Byte();
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return v;
    }
    ok = false;
    return 0;
  }
  void Bytes(void* to, size_t n) {
    // On a short read nothing is copied and the position stays put, so the target keeps what it
    // held.
    if (bytes.size() - at < n || at > bytes.size()) {
      ok = false;
      return;
    }
    std::memcpy(to, bytes.data() + at, n);
    at += n;
  }
};

// A big number in 32-bit limbs, least significant first, for the steps' mixed radix.
struct BigNumber {
  // The top limb is never zero and the number zero has no limbs at all; Zero relies on this, so
  // whatever shrinks the number has to trim it.
  std::vector<uint32_t> limbs;

  // Replaces the number by number * radix + digit. The 64-bit product plus carry cannot overflow,
  // and adding digit 0 to zero leaves it empty.
  void MultiplyAdd(uint32_t radix, uint32_t digit) {
    uint64_t carry = digit;
    for (uint32_t& limb : limbs) {
      const uint64_t v = static_cast<uint64_t>(limb) * radix + carry;
      limb = static_cast<uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
  }
  // Long division from the top limb down: the quotient stays in place and the remainder, the digit
  // last put in by MultiplyAdd, is returned. The radix must not be zero.
  uint32_t DivideBy(uint32_t radix) {
    uint64_t rest = 0;
    for (size_t i = limbs.size(); i-- > 0;) {
      const uint64_t v = (rest << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(v / radix);
      rest = v % radix;
    }
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    return static_cast<uint32_t>(rest);
  }
  bool Zero() const { return limbs.empty(); }
  // High zero bytes are dropped, so the number zero adds no bytes. No length is stored: the number
  // runs to the end of the body.
  void ToBytes(std::vector<uint8_t>& out) const {
    std::vector<uint8_t> bytes;
    for (uint32_t limb : limbs) {
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(limb >> (8 * k)));
    }
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  static BigNumber FromBytes(const uint8_t* data, size_t size) {
    BigNumber n;
    n.limbs.assign((size + 3) / 4, 0);
    for (size_t i = 0; i < size; ++i) n.limbs[i / 4] |= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
    while (!n.limbs.empty() && n.limbs.back() == 0) n.limbs.pop_back();
    return n;
  }
};

// The array is cleared first because PutStart compares all 30 bytes, including those after the
// text.
void UsualHeader(char (&header)[30]) {
  std::memset(header, 0, sizeof header);
  std::snprintf(header, 24, "%s%c", kSaveHeader, 0x1A);
}

void DefaultName(char (&name)[12], int side) {
  std::memset(name, 0, sizeof name);
  std::snprintf(name, sizeof name, "Player #%d", side + 1);
}

// A name "Ann" followed by zeros is stored as 0x03 and three letters. If other bytes follow its
// terminator, it is 0x43 and all 12 bytes, so that the record comes back byte for byte.
void PutName(std::vector<uint8_t>& out, const char (&name)[12], int side) {
  char usual[12];
  DefaultName(usual, side);
  if (std::memcmp(name, usual, sizeof usual) == 0) {
    out.push_back(kDefaultName);
    return;
  }
  const size_t length = strnlen(name, sizeof name);
  bool tail = false;
  for (size_t i = length; i < sizeof name; ++i) tail = tail || name[i] != '\0';
  const size_t kept = tail ? sizeof name : length;
  out.push_back(static_cast<uint8_t>(length | (tail ? kNameTail : 0)));
  out.insert(out.end(), name, name + kept);
}

bool GetName(Reader& in, char (&name)[12], int side) {
  const uint8_t head = in.Byte();
  if (head == kDefaultName) {
    DefaultName(name, side);
    return in.ok;
  }
  const size_t length = head & ~kNameTail;
  if ((head & ~(kNameTail | 0x0F)) != 0 || length >= sizeof name) return false;
  std::memset(name, 0, sizeof name);
  in.Bytes(name, (head & kNameTail) != 0 ? sizeof name : length);
  // The stated length must be where the text really ends; a zero byte inside it, or a tail form
  // with its terminator elsewhere, is refused.
  return in.ok && strnlen(name, sizeof name) == length;
}

bool SameRecord(const GAME_DATA& a, const GAME_DATA& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void PutStart(std::vector<uint8_t>& out, const MATCH& start) {
  const GAME_DATA& g = start.save;
  // The short form is used only if rebuilding the start from the sides gives the very same bytes.
  // Any difference, on the board or in the dice, stores the raw record, which ties such codes to
  // the memory layout of GAME_DATA.
  if (!SameRecord(FreshStart(g).save, g)) {
    out.push_back(kPosition);
    const auto* raw = reinterpret_cast<const uint8_t*>(&g);
    out.insert(out.end(), raw, raw + sizeof g);
    return;
  }
  char usual[30];
  UsualHeader(usual);
  const bool ownHeader = std::memcmp(usual, g.header, sizeof usual) != 0;
  // Each player type takes two bits: a tournament with types 1 and 0 and the usual header gives
  // 0x01 + 0x04 = 0x05.
  out.push_back(static_cast<uint8_t>((g.tournament == 1 ? kTournament : 0) | (ownHeader ? kOwnHeader : 0) |
                                     (g.ptype[0] << kPtypeShift0) | (g.ptype[1] << kPtypeShift1)));
  out.push_back(PersonalitiesByte(g.personality[0], g.personality[1]));
  PutVarint(out, static_cast<uint32_t>(g.games[0]));
  PutVarint(out, static_cast<uint32_t>(g.games[1]));
  PutName(out, g.names[0], 0);
  PutName(out, g.names[1], 1);
  if (ownHeader) out.insert(out.end(), g.header, g.header + sizeof g.header);
}

// Reads the fields in the order PutStart wrote them; the two must change together. Either form has
// to pass RecordIsPlayable before the game is replayed from it.
bool GetStart(Reader& in, MATCH& start) {
  const uint8_t flags = in.Byte();
  GAME_DATA g{};
  if (flags == kPosition) {
    in.Bytes(&g, sizeof g);
    if (!in.ok || !RecordIsPlayable(g)) return false;
    start = MATCH{};
    start.save = g;
    return true;
  }
  // Unknown bits are refused, including kPosition combined with other flags.
  if ((flags & ~(kTournament | kOwnHeader | (3 << kPtypeShift0) | (3 << kPtypeShift1))) != 0) return false;
  const int ptype0 = (flags >> kPtypeShift0) & 3;
  const int ptype1 = (flags >> kPtypeShift1) & 3;
  const uint8_t personalities = in.Byte();
  const uint32_t games0 = in.Varint();
  const uint32_t games1 = in.Varint();
  // The ranges are checked before the values are cast to enums and 16-bit counts.
  if (ptype0 >= PTYPE_MAX || ptype1 >= PTYPE_MAX || personalities >= kPersonalityBytes || games0 > INT16_MAX ||
      games1 > INT16_MAX) {
    return false;
  }
  g.tournament = (flags & kTournament) != 0 ? 1 : 0;
  g.ptype[0] = static_cast<PLAYER_TYPES>(ptype0);
  g.ptype[1] = static_cast<PLAYER_TYPES>(ptype1);
  const int base = personalities < 9 ? 3 : 4;
  const int pair = personalities < 9 ? personalities : personalities - 9;
  g.personality[0] = static_cast<PERSONALITIES>(pair % base);
  g.personality[1] = static_cast<PERSONALITIES>(pair / base);
  g.games[0] = static_cast<int16_t>(games0);
  g.games[1] = static_cast<int16_t>(games1);
  if (!GetName(in, g.names[0], 0) || !GetName(in, g.names[1], 1)) return false;
  if ((flags & kOwnHeader) != 0) {
    in.Bytes(g.header, sizeof g.header);
  } else {
    UsualHeader(g.header);
  }
  // Only the sides come from the code here; FreshStart sets up the board.
  start = FreshStart(g);
  return in.ok && RecordIsPlayable(start.save);
}

// A spent die is 0, so once both are used the next step has to be a roll.
bool Rolled(const GAME_DATA& g) { return g.Dice[0] != 0 || g.Dice[1] != 0; }

// The rows of a side's board in race order, home pool first.
std::vector<int16_t> RaceRows(int16_t player) {
  std::vector<int16_t> rows;
  // One row fewer than the board has: the goal row is left out, as no stone is lifted from there.
  for (int16_t step = 0; step < kRows - 1; ++step)
    rows.push_back(static_cast<int16_t>(HomeRow(player) + Direction(player) * step));
  return rows;
}

// The step's digit and radix at m, or false when m has no such step.
bool DigitOf(const MATCH& m, const PLAY& play, uint32_t& digit, uint32_t& radix) {
  const GAME_DATA& g = m.save;
  if (!Rolled(g)) {
    if (play.kind != PLAY_ROLL || play.a < 1 || play.a > 6 || play.b < 1 || play.b > 6) return false;
    radix = kRollRadix;
    // Dice 3 and 5 give 2 * 6 + 4 = 16; decoding gets back 16 / 6 + 1 = 3 and 16 % 6 + 1 = 5.
    digit = static_cast<uint32_t>((play.a - 1) * 6 + (play.b - 1));
    return true;
  }
  const std::vector<PLAY> steps = LegalSteps(m);
  radix = static_cast<uint32_t>(steps.size());
  const int16_t home = HomeRow(g.player);
  for (size_t i = 0; i < steps.size(); ++i) {
    const PLAY& s = steps[i];
    if (s.kind != play.kind) continue;
    // A pass has no squares to compare. For a move from the home pool the recorded lane may be
    // any, while LegalSteps lists the pool under lane 0, so the lane is brought to 0 before
    // comparing.
    if (play.kind == PLAY_PASS ||
        ((play.b == home ? 0 : play.a) == s.a && play.b == s.b && play.c == s.c && play.d == s.d)) {
      digit = static_cast<uint32_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

// Copies only what belongs to the sides and the header; the stones, all in the two home pools, and
// the empty hand are set here. PutStart compares against this result, so a change here also
// changes which games get the short form.
MATCH FreshStart(const GAME_DATA& sides) {
  MATCH m;
  GAME_DATA& save = m.save;
  std::memcpy(save.header, sides.header, sizeof save.header);
  save.tournament = sides.tournament;
  for (int p = 0; p < 2; ++p) {
    save.ptype[p] = sides.ptype[p];
    save.games[p] = sides.games[p];
    save.personality[p] = sides.personality[p];
    std::memcpy(save.names[p], sides.names[p], sizeof save.names[p]);
  }
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  ResetMoveList(m);
  save.squares[0][0].stones[0] = kStonesPerSide;
  save.squares[0][14].stones[1] = kStonesPerSide;
  ClearMoves(m);
  return m;
}

std::vector<PLAY> LegalSteps(const MATCH& m) {
  std::vector<PLAY> steps;
  const GAME_DATA& g = m.save;
  if (!Rolled(g) || Winner(g) >= 0 || Carrying(g)) return steps;
  const int16_t p = g.player;
  for (int16_t row : RaceRows(p)) {
    const bool pool = row == HomeRow(p);
    const int16_t lanes = pool ? 1 : kLanes;
    for (int16_t col = 0; col < lanes; ++col) {
      if (StonesOnSquare(g, col, row, p) == 0) continue;
      // Each lift works on its own copy, since LiftStone takes the stone off the board and
      // overwrites the move list.
      MATCH lifted = m;
      LiftStone(lifted, col, row);
      for (int i = 0; i < lifted.save.moveCount; ++i) {
        const MOVES& to = lifted.save.Moves[i];
        steps.push_back(PLAY{PLAY_MOVE, col, row, to.col, to.row});
      }
    }
  }
  // The pass is added even when no move exists, so with dice rolled, no winner and no stone in
  // hand the list is never empty and its size can serve as a radix.
  steps.push_back(PLAY{PLAY_PASS, 0, 0, 0, 0});
  return steps;
}

std::string SealGameCode(const std::vector<uint8_t>& body) {
  if (body.empty()) return {};
  const size_t rest = body.size() - 1 + kCrcBytes;
  size_t total = 1 + 1 + rest;
  // The total counts its own varint, so it is adjusted until it agrees with itself. A body of 124
  // bytes has rest 127: the first guess of 129 needs two length bytes, which makes 130, and that
  // holds.
  while (1 + VarintSize(static_cast<uint32_t>(total)) + rest != total)
    total = 1 + VarintSize(static_cast<uint32_t>(total)) + rest;
  std::vector<uint8_t> bytes{body[0]};
  PutVarint(bytes, static_cast<uint32_t>(total));
  bytes.insert(bytes.end(), body.begin() + 1, body.end());
  // The CRC also covers the version and the length, and is stored low byte first.
  const uint32_t crc = Crc32(bytes.data(), bytes.size());
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  return ToBase64(bytes);
}

bool UnsealGameCode(std::string_view code, std::vector<uint8_t>& body, std::string& error) {
  std::vector<uint8_t> bytes;
  body.clear();
  bool padded = true;
  if (!FromBase64(code, bytes, padded)) {
    error = kDamaged;
    return false;
  }
  if (bytes.empty()) {
    error = kShort;
    return false;
  }
  if (bytes[0] == 0) {
    error = kDamaged;
    return false;
  }
  // Tested before the length and the CRC, so a newer code gets its own message even if the rest of
  // its layout differs.
  if (bytes[0] > kGameCodeVersion) {
    error = kNewer;
    return false;
  }
  Reader in{bytes, 1};
  const uint32_t total = in.Varint();
  // The length comes before the padding and the CRC because a code cut off at its end would fail
  // those too, and would be called damaged instead of short.
  if (!in.ok || bytes.size() < total) {
    error = kShort;
    return false;
  }
  // The last test makes sure the CRC lies after the length bytes, so the payload cannot end before
  // it starts.
  if (!padded || bytes.size() != total || total < in.at + kCrcBytes) {
    error = kDamaged;
    return false;
  }
  const size_t payload = total - kCrcBytes;
  uint32_t crc = 0;
  for (size_t k = 0; k < kCrcBytes; ++k) crc |= static_cast<uint32_t>(bytes[payload + k]) << (8 * k);
  if (crc != Crc32(bytes.data(), payload)) {
    error = kDamaged;
    return false;
  }
  body.push_back(bytes[0]);
  body.insert(body.end(), bytes.begin() + static_cast<std::ptrdiff_t>(in.at),
              bytes.begin() + static_cast<std::ptrdiff_t>(payload));
  return true;
}

std::string EncodeGameCode(const MATCH& start, const std::vector<PLAY>& plays) {
  if (plays.size() > kGameCodeMaxSteps) return {};
  std::vector<uint8_t> body{static_cast<uint8_t>(kGameCodeVersion)};
  PutStart(body, start);
  PutVarint(body, static_cast<uint32_t>(plays.size()));
  std::vector<uint32_t> digits, radices;
  digits.reserve(plays.size());
  radices.reserve(plays.size());
  MATCH m = start;
  for (const PLAY& play : plays) {
    uint32_t digit = 0, radix = 0;
    // The digit must be taken before the step is replayed, because its radix belongs to the
    // position in which the choice was made.
    if (!DigitOf(m, play, digit, radix) || !ReplayPlay(m, play)) return {};
    digits.push_back(digit);
    radices.push_back(radix);
  }
  BigNumber n;
  // Folding from the last step to the first leaves the first digit on top for decoding. Digit 16
  // of 36 followed by digit 2 of 5 gives 2 * 36 + 16 = 88; dividing by 36 returns 16 and leaves 2.
  for (size_t i = plays.size(); i-- > 0;) n.MultiplyAdd(radices[i], digits[i]);
  n.ToBytes(body);
  return SealGameCode(body);
}

bool DecodeGameCode(std::string_view code, DECODED_GAME& out, std::string& error) {
  std::vector<uint8_t> body;
  if (!UnsealGameCode(code, body, error)) return false;
  Reader in{body, 1};
  MATCH start;
  if (!GetStart(in, start)) {
    error = kDamaged;
    return false;
  }
  const uint32_t count = in.Varint();
  if (!in.ok || count > kGameCodeMaxSteps) {
    error = kDamaged;
    return false;
  }
  BigNumber n = BigNumber::FromBytes(body.data() + in.at, body.size() - in.at);
  std::vector<PLAY> plays;
  MATCH m = start;
  for (uint32_t i = 0; i < count; ++i) {
    PLAY play{PLAY_PASS, 0, 0, 0, 0};
    // After a win or with a stone in hand no digit is taken: LegalSteps would be empty there and
    // its size a zero divisor.
    bool legal = Winner(m.save) < 0 && !Carrying(m.save);
    if (legal && !Rolled(m.save)) {
      const uint32_t digit = n.DivideBy(kRollRadix);
      play = PLAY{PLAY_ROLL, static_cast<int16_t>(digit / 6 + 1), static_cast<int16_t>(digit % 6 + 1), 0, 0};
    } else if (legal) {
      const std::vector<PLAY> steps = LegalSteps(m);
      play = steps[n.DivideBy(static_cast<uint32_t>(steps.size()))];
    }
    legal = legal && ReplayPlay(m, play);
    if (!legal) {
      char text[160];
      std::snprintf(text, sizeof text, "%s: step %u of %u, %s.", kGameCodeIllegal, i + 1, count,
                    Winner(m.save) >= 0 ? "after the end of the game" : "which the side may not play");
      error = text;
      return false;
    }
    plays.push_back(play);
  }
  // When every step has taken its digit nothing may remain; a rest means the number and the step
  // count do not belong together.
  if (!n.Zero()) {
    error = kDamaged;
    return false;
  }
  // The result is filled in only here, so a failed decode leaves out as it was.
  out.start = start;
  out.plays = std::move(plays);
  out.end = m;
  return true;
}
