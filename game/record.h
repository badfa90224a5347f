// The game record: the whole state of a game in progress, and the shared types it is
// made of. The record is also the saved-game file, byte for byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/handles.h"

enum PLAYER_TYPES : int16_t {
  PTYPE_HUMAN = 0,
  PTYPE_COMPUTER = 1,
  PTYPE_CYBORG = 2,
  PTYPE_MAX = 3,
};

enum PERSONALITIES : int16_t {
  AI_AGGRESSIVE = 0,
  AI_DEFENSIVE = 1,
  AI_BALANCED = 2,
  AI_MAX = 3,  // the count of the three personalities
  // Not a personality but the fourth strength, the Expert (ai/expert.h); a saved game may
  // hold it, which an older copy of the game refuses to load.
  AI_EXPERT = 3,
};

enum CURSORS : int16_t {
  CUR_NO = 0,
  CUR_DIE = 1,
  CUR_MOVE = 2,
  CUR_POINT = 3,
  CUR_THINK = 4,
  CUR_MAX = 5,
};

// Private messages of the main window.
constexpr unsigned WM_COMPUTERTURN = 1025;
constexpr unsigned WM_CYBORGTURN = 1026;

constexpr int kRows = 15;
constexpr int kLanes = 3;
constexpr int kStonesPerSide = 12;
constexpr int kMaxMoves = 24;

struct SQUARE_DATA {
  uint8_t stones[2];
};

struct MOVES {
  int16_t row;
  int16_t col;
  int16_t die;
};

struct GAME_DATA {
  char header[30];
  int16_t tournament;
  int16_t turn;
  int16_t player;
  PLAYER_TYPES ptype[2];
  int16_t score[2];
  int16_t games[2];
  char names[2][12];
  int16_t HoldX;
  int16_t HoldY;
  int16_t LastX;
  int16_t LastY;
  PERSONALITIES personality[2];
  int16_t Dice[2];
  MOVES Moves[kMaxMoves];
  int16_t moveCount;
  SQUARE_DATA squares[kLanes][kRows];
};

// The record is written and read as raw bytes: pin the file's layout here.
static_assert(std::endian::native == std::endian::little, "saved games are little-endian");
static_assert(sizeof(GAME_DATA) == 324);
static_assert(offsetof(GAME_DATA, header) == 0);
static_assert(offsetof(GAME_DATA, tournament) == 30);
static_assert(offsetof(GAME_DATA, turn) == 32);
static_assert(offsetof(GAME_DATA, player) == 34);
static_assert(offsetof(GAME_DATA, ptype) == 36);
static_assert(offsetof(GAME_DATA, score) == 40);
static_assert(offsetof(GAME_DATA, games) == 44);
static_assert(offsetof(GAME_DATA, names) == 48);
static_assert(offsetof(GAME_DATA, HoldX) == 72);
static_assert(offsetof(GAME_DATA, HoldY) == 74);
static_assert(offsetof(GAME_DATA, LastX) == 76);
static_assert(offsetof(GAME_DATA, LastY) == 78);
static_assert(offsetof(GAME_DATA, personality) == 80);
static_assert(offsetof(GAME_DATA, Dice) == 84);
static_assert(offsetof(GAME_DATA, Moves) == 88);
static_assert(sizeof(MOVES) == 6);
static_assert(offsetof(GAME_DATA, moveCount) == 232);
static_assert(offsetof(GAME_DATA, squares) == 234);
static_assert(sizeof(SQUARE_DATA) == 2);

// Side 0 moves towards row 14, side 1 towards row 0.
constexpr int16_t HomeRow(int16_t player) { return player == 0 ? 0 : 14; }
constexpr int16_t GoalRow(int16_t player) { return player == 0 ? 14 : 0; }
constexpr int16_t Direction(int16_t player) { return player == 0 ? 1 : -1; }
