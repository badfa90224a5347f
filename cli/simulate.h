// Whole computer-vs-computer games at full speed.
#pragma once

#include <cstdint>

struct SimulateOptions {
  long games = 100;
  uint32_t seed = 1;
  int jobs = 1;
  int personality[2] = {-1, -1};  // -1: drawn as in a real game
  bool json = false;
  bool code = false;  // print the game code of the one game played
};

// Prints the results; 0 when every game ended cleanly, 1 when one did not.
int Simulate(const SimulateOptions& options);
