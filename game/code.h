// A whole game as a short text that can be pasted or put in a link: the start and every
// roll, move and pass, from which the game is rebuilt exactly.
//
// The text is URL-safe base64 (A-Z a-z 0-9 - _, no padding) of these bytes:
//   the version (kGameCodeVersion), the number of bytes in all as a varint,
//   the start: either a fresh game (flags, personalities, games won, names, and the header
//   only when it is not the usual one) or, for a game that did not start fresh (a loaded
//   position), the whole record,
//   the number of steps as a varint,
//   the steps as one number in mixed radix, least significant byte first (below),
//   a CRC-32 of everything before it.
//
// Each step is a digit whose radix the position gives, so that no step can name anything
// but a legal choice:
//   - with no dice rolled: the roll, radix 36, (first die - 1) * 6 + (second die - 1);
//   - with dice rolled: an index into the side's list of legal moves, with one more index,
//     the last, for passing the turn. The list holds the origins in race order (the home
//     pool first, then rows from the side's home towards its goal, lanes 0 to 2 within a
//     row), and for each origin the destinations in the order MakeMoves offers them (a goal
//     counts once per lane, as it is offered).
// The first step's digit is the least significant. A move from the home pool is kept as
// lane 0, where the pool is lifted from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/match.h"
#include "game/replay.h"

constexpr int kGameCodeVersion = 1;
// The most steps a code holds. Steps that cost no bits (a lost double of ones) would
// otherwise let a short code keep the reader busy for billions of steps; the longest of
// 10,000 computer games has some 700.
constexpr uint32_t kGameCodeMaxSteps = 20000;

// The messages of a code that cannot be read.
constexpr char kGameCodeDamaged[] = "This game code is damaged: check that it was copied whole and unchanged.";
constexpr char kGameCodeShort[] = "This game code is cut short: part of it is missing.";
constexpr char kGameCodeNewer[] = "This game code comes from a newer version of Wopple? and cannot be read here.";
// A code whose steps the rules refuse begins with this.
constexpr char kGameCodeIllegal[] = "This game code holds a step that is not allowed";

// The start of a fresh game with the given sides, as InitGame(m, 0) makes it after the
// personalities are drawn; nothing is drawn from the random generator.
MATCH FreshStart(const GAME_DATA& sides);

// The code of a game played from start. Empty when a step is not one the side could play.
std::string EncodeGameCode(const MATCH& start, const std::vector<PLAY>& plays);

struct DECODED_GAME {
  MATCH start;
  std::vector<PLAY> plays;
  MATCH end;  // the position after every step
};

// Rebuilds a game from its code. False with a message for the player when the code is
// damaged, cut short, from a newer version, or holds a step that is not allowed.
bool DecodeGameCode(std::string_view code, DECODED_GAME& out, std::string& error);

// The legal steps of the side to move in code order (empty before a roll, after the end or
// with a stone in hand); a pass is the last.
std::vector<PLAY> LegalSteps(const MATCH& m);

// The code's outer layer, for tools and tests that build codes of their own: the bytes
// without the length, the CRC and base64, and back. Unseal gives the message of a
// damaged, short or newer code.
std::string SealGameCode(const std::vector<uint8_t>& body);
bool UnsealGameCode(std::string_view code, std::vector<uint8_t>& body, std::string& error);
