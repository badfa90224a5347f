/*
 * Keeps the one match the rules' tests share and refills its record for each board. The references
 * below are aliases into that match, so a write to save is seen by a call given game.
 */
#include "tests/game/fixture.h"

#include <cstring>

#include "game/savefile.h"
#include "game/undo.h"

MATCH game;
GAME_DATA& save = game.save;
int16_t (&doubles)[2] = game.doubles;
int16_t& stackCount = game.stackCount;

void PlaceStones(const std::vector<Stones>& stones, int16_t d0, int16_t d1, int16_t player) {
  std::memset(&save, 0, sizeof save);
  std::snprintf(save.header, sizeof save.header, "%s%c", kSaveHeader, 0x1A);
  save.player = player;
  save.ptype[1] = PTYPE_COMPUTER;
  std::strcpy(save.names[0], "Ann");
  std::strcpy(save.names[1], "Bob");
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  save.Dice[0] = d0;
  save.Dice[1] = d1;
  for (MOVES& m : save.Moves) m = MOVES{-1, -1, -1};
  int16_t placed[2] = {0, 0};
  for (const Stones& s : stones) {
    save.squares[s.col][s.row].stones[s.player] = static_cast<uint8_t>(s.count);
    placed[s.player] = static_cast<int16_t>(placed[s.player] + s.count);
  }
  // Home takes what the list left over: one listed stone leaves eleven. More than twelve for a
  // side would wrap in uint8_t.
  save.squares[0][0].stones[0] = static_cast<uint8_t>(kStonesPerSide - placed[0]);
  save.squares[0][14].stones[1] = static_cast<uint8_t>(kStonesPerSide - placed[1]);
}

void GameTest::SetUp() { ClearMoves(game); }

void GameTest::TearDown() { ClearMoves(game); }
