// A small board-setup kit for the rules' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match.h"

// The match the rules' tests play on, with its record and counters by their classic names.
extern MATCH game;
extern GAME_DATA& save;
extern int16_t (&doubles)[2];
extern int16_t& stackCount;

struct Stones {
  int16_t col, row, player, count;
};

// An empty board (no stone anywhere, no stone held, no dice), with the given stones; the
// rest of each side's twelve waits at home.
void PlaceStones(const std::vector<Stones>& stones, int16_t d0 = 0, int16_t d1 = 0, int16_t player = 0);

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Names parameterised cases after their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& p) const {
    return p.param.name;
  }
};
