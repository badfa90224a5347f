// Matches: one computer player against another on duplicate dice.
#pragma once

#include <cstdint>
#include <string_view>

// The players a match knows: the three personalities by their numbers, and the Expert.
constexpr int kMatchExpert = 3;

struct MatchOptions {
  int player[2] = {kMatchExpert, 0};  // A and B
  long games = 100;
  uint32_t seed = 1;
  int jobs = 1;
  bool json = false;
  // The Expert's search as A and as B, for measuring its parts: how far it looks, how many
  // turns it searches deeper, and whether it plays with its tuned weights or the starting
  // ones.
  int expertPlies[2] = {2, 2};
  int expertKeep[2] = {-1, -1};  // -1: as it plays
  bool expertStart[2] = {false, false};
};

// Prints the results; 0 when every game ended cleanly, 1 when one did not.
int PlayMatch(const MatchOptions& options);
// The player's name as the command takes it: "aggressive", "defensive", "balanced",
// "expert"; -1 for another text.
int MatchPlayer(std::string_view name);
const char* MatchPlayerName(int player);
