// A game as text people can read and paste: a header of tags, then one line per turn with
// the roll and each stone's move.
#pragma once

#include <string>
#include <vector>

#include "game/match.h"
#include "game/replay.h"

struct RECORD_TAGS {
  std::string date = "?";  // as the game was played, YYYY-MM-DD HH:MM
  std::string code;        // the game code, when there is one
};

// Squares are a lane letter and a row ("b7"); the pools are "home" and "goal". A turn
// reads "12. Ann 4 2: home-b3 b3-a5", with "double" or "no move" when the roll passed the
// turn, and "pass" when the side gave up the rest of it.
std::string GameRecordText(const MATCH& start, const std::vector<PLAY>& plays, const RECORD_TAGS& tags);

// The score the winner of a finished game gets (0 for one not finished), as the end of the
// game counts it.
long FinishedScore(const MATCH& end);

// Writes a record to a file, replacing it whole. 1 on success.
int WriteGameRecordFile(const char* path, const std::string& text);

const char* PlayerTypeName(PLAYER_TYPES type);
const char* PersonalityName(PERSONALITIES personality);
