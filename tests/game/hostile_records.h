// Saved games a hostile or damaged file may hold, for every way the game reads one: the
// loader itself and the command-line tool. Each case changes a whole, playable record
// (side 0 to move with 3 and 4 rolled, holding a stone lifted from lane 1, row 5).
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "game/record.h"

struct RecordCase {
  const char* name;
  std::function<void(GAME_DATA&)> apply;
};
inline void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// The playable record the cases start from; it is left in `save`.
GAME_DATA PlayableRecord();

// Records the loader must refuse, leaving the game as it was.
const std::vector<RecordCase>& RefusedRecords();
// Records the game or the engine can write, which must load byte for byte.
const std::vector<RecordCase>& AcceptedRecords();
