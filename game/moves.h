// The movement rules: destinations of one stone with the current dice.
#pragma once

#include "game/match.h"

void MakeMoves(MATCH& m, int16_t col, int16_t row, int16_t player);
void MakeOne(MATCH& m, int16_t col, int16_t row, int16_t player);
void MakeTwo(MATCH& m, int16_t col, int16_t row, int16_t player);
void AddMove(MATCH& m, int16_t col, int16_t row, int16_t player, int16_t die);

// Empties the offered-move list.
void ResetMoveList(MATCH& m);

// CUR_MOVE when (col, row) is an offered destination, else CUR_NO.
int16_t MoveValid(const MATCH& m, int16_t col, int16_t row);

// 1 when the side can still use its dice.
int16_t CanMove(MATCH& m, int16_t player);
