// One row of the high-score table, as the settings file and the game keep it.
#pragma once

#include <cstdint>

struct HIGH_SCORES {
  char name[12];  // zero-terminated
  int32_t score;
};
