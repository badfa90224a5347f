// Statistics over the history of games: per player (a person by name, the computer by
// personality), the games, wins, lengths and best score, and the dice they rolled.
#pragma once

#include <string>
#include <vector>

#include "history/history.h"

struct PLAYER_STATS {
  std::string who;  // a person's name, or "Computer (balanced)"
  long games = 0;
  long wins = 0;
  long turns = 0;  // over their finished games
  long finished = 0;
  long bestScore = 0;
  long rolls = 0;
  long doubles = 0;
  long pips = 0;
};

// One row per player, most games first. Games whose code cannot be read count for the
// games and wins but not the dice.
std::vector<PLAYER_STATS> HistoryStatistics(const std::vector<HISTORY_GAME>& games);

// The rows as lines for people: games, wins with the rate and its sample, the average
// length, the best score, and the dice against what fair dice give (1 double in 6, 7 pips a
// roll).
std::string StatisticsText(const std::vector<PLAYER_STATS>& rows);
