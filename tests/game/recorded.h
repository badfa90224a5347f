// Seeded computer games with what was played, step by step, as the window keeps it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/match.h"
#include "game/replay.h"

MATCH ComputerGame(uint32_t seed);

// A seeded computer game, with what was played and the record after each step.
struct Recorded {
  MATCH start;
  std::vector<PLAY> plays;
  std::vector<GAME_DATA> after;
};

// Plays the game from its start (drawing from the generator as it is seeded) until a side
// wins or the turn limit.
Recorded RecordFrom(const MATCH& start, int turnLimit = 5000);
Recorded RecordGame(uint32_t seed);
