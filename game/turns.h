// The course of a game: dice, turns, the end of a game and of a tournament.
#pragma once

#include <cstdint>

#include "base/ids.h"
#include "base/random.h"
#include "game/record.h"

// Doubles allowed so far per side; negative while a side's doubles are re-rolled.
extern int16_t doubles[2];

int16_t RollDice(HWND hwnd);
int16_t RollAndCheck(HWND hwnd);
void NextTurn(HWND hwnd);
void InitGame(HWND hwnd, int16_t tourney);
void NewGame(HWND hwnd, HINSTANCE hinst, int16_t warning);
void EndGame(HWND hwnd, int16_t player);
int16_t CheckTourney();
int32_t CheckScore(int16_t player);
