/*
 * Writes a game out as text by playing it again. The recorded steps run one at a time through
 * ReplayPlay on a copy of the starting match, and what each step does to that copy decides the
 * words added to the body. The tags are built last but placed first, since the result, score and
 * turn count are known only once the replay has stopped. The file writer takes the finished text
 * as it is.
 */
#include "game/recordtext.h"

#include <cstring>

#include "files/replace.h"
#include "game/turns.h"

namespace {

std::string Square(int16_t col, int16_t row, int16_t player) {
  if (row == HomeRow(player)) return "home";
  if (row == GoalRow(player)) return "goal";
  return std::string(1, static_cast<char>('a' + col)) + std::to_string(row);
}

// A name may fill all 12 bytes with no terminator, so the length is capped at the field's size.
std::string Name(const GAME_DATA& g, int side) { return std::string(g.names[side], strnlen(g.names[side], 12)); }

// A tag's value in quotes, with quotes and backslashes escaped.
std::string Tag(const char* key, const std::string& value) {
  std::string out = "[";
  out += key;
  out += " \"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"]\n";
}

std::string Side(const GAME_DATA& g, int side) {
  std::string s = PlayerTypeName(g.ptype[side]);
  if (g.ptype[side] != PTYPE_HUMAN) s += std::string(", ") + PersonalityName(g.personality[side]);
  return s;
}

}  // namespace

const char* PlayerTypeName(PLAYER_TYPES type) {
  switch (type) {
    case PTYPE_HUMAN: return "human";
    case PTYPE_COMPUTER: return "computer";
    case PTYPE_CYBORG: return "cyborg";
    default: return "?";
  }
}

const char* PersonalityName(PERSONALITIES personality) {
  switch (personality) {
    case AI_AGGRESSIVE: return "aggressive";
    case AI_DEFENSIVE: return "defensive";
    case AI_BALANCED: return "balanced";
    case AI_EXPERT: return "Expert";
    default: return "?";
  }
}

long FinishedScore(const MATCH& end) {
  const int16_t winner = Winner(end.save);
  if (winner < 0) return 0;
  // EndGame works on a match it can change, so it gets a copy and the caller's finished game stays
  // as it was.
  MATCH counted = end;
  return EndGame(counted, winner, nullptr).value;
}

std::string GameRecordText(const MATCH& start, const std::vector<PLAY>& plays, const RECORD_TAGS& tags) {
  std::string body;
  MATCH m = start;
  int turns = 0;
  for (const PLAY& play : plays) {
    const int16_t side = m.save.player;
    const GAME_DATA before = m.save;
    // The text stops at the first step the rules refuse, and the result tags then describe the
    // position reached by the steps before it.
    if (!ReplayPlay(m, play)) break;
    switch (play.kind) {
      case PLAY_ROLL:
        if (turns > 0) body += '\n';
        body += std::to_string(++turns) + ". " + Name(before, side) + " " + std::to_string(play.a) + " " +
                std::to_string(play.b) + ":";
        // ReplayPlay has already passed the turn if the roll could not be played, so a changed
        // side is the sign: 3 3 gives "double", while 6 5 with no destination gives "no move".
        if (m.save.player != side) body += play.a == play.b ? " double" : " no move";
        break;
      case PLAY_MOVE:
        body += " " + Square(play.b == HomeRow(side) ? 0 : play.a, play.b, side) + "-" + Square(play.c, play.d, side);
        break;
      case PLAY_PASS: body += " pass"; break;
    }
  }
  if (turns > 0) body += '\n';

  const GAME_DATA& g = start.save;
  const int16_t winner = Winner(m.save);
  std::string head = Tag("Game", "Wopple?") + Tag("Date", tags.date) + Tag("Side1", Name(g, 0)) +
                     Tag("Side1Type", Side(g, 0)) + Tag("Side2", Name(g, 1)) + Tag("Side2Type", Side(g, 1));
  if (winner >= 0) {
    head += Tag("Result", Name(g, winner) + " won " + std::to_string(m.save.score[winner]) + " to " +
                              std::to_string(m.save.score[OtherSide(winner)]));
    head += Tag("Score", std::to_string(FinishedScore(m)));
  } else {
    head += Tag("Result", "unfinished, " + std::to_string(m.save.score[0]) + " to " + std::to_string(m.save.score[1]));
  }
  head += Tag("Turns", std::to_string(turns));
  if (!tags.code.empty()) head += Tag("Code", tags.code);
  return head + "\n" + body;
}

int WriteGameRecordFile(const char* path, const std::string& text) {
  return ReplaceWholeFile(path, text.data(), text.size()) == 1 ? 1 : 0;
}
