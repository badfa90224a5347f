// The history of games played, kept in an SQLite file beside the settings: one row per game
// with its sides, result and code. A history that cannot be read or written never stops
// a game: each call says what went wrong and the caller plays on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

constexpr int kHistorySchema = 1;
constexpr char kHistoryFileName[] = "WOPPLE.DB";

struct HISTORY_SIDE {
  std::string name;
  int type = 0;         // PLAYER_TYPES
  int personality = 0;  // PERSONALITIES
  int stones = 0;       // in the goal at the end
};

struct HISTORY_GAME {
  int64_t id = 0;
  std::string played;  // UTC, "YYYY-MM-DD HH:MM:SS"
  HISTORY_SIDE sides[2];
  int winner = -1;  // -1: the game was left unfinished
  long score = 0;   // the winner's score
  int turns = 0;
  std::string code;  // the whole game (game/code.h)
};

class History {
 public:
  History() = default;
  History(const History&) = delete;
  History& operator=(const History&) = delete;
  ~History();

  // Opens the history at path, making it or bringing its schema up to date. False, with
  // a message for the player, when the file is damaged, locked, from a newer version or
  // cannot be made; the file is left as it was.
  bool Open(const std::string& path, std::string& error);
  // Adds one game in a transaction of its own, waiting a while for another copy of the
  // game that is writing.
  bool Add(const HISTORY_GAME& game, std::string& error);
  // Every game, oldest first.
  bool Games(std::vector<HISTORY_GAME>& out, std::string& error);
  bool IsOpen() const { return db_ != nullptr; }
  void Close();

 private:
  bool Migrate(std::string& error);
  sqlite3* db_ = nullptr;
};

// The history's file: beside the settings file.
std::string HistoryPathBeside(const char* settingsPath);
// Now in UTC as HISTORY_GAME::played keeps it.
std::string HistoryNow();
