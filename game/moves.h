// The movement rules: destinations of one stone with the current dice.
#pragma once

#include "game/record.h"

void MakeMoves(int16_t col, int16_t row, int16_t player);
void MakeOne(int16_t col, int16_t row, int16_t player);
void MakeTwo(int16_t col, int16_t row, int16_t player);
void AddMove(int16_t col, int16_t row, int16_t player, int16_t die);

// Empties the offered-move list.
void ResetMoveList();

// CUR_MOVE when (col, row) is an offered destination, else CUR_NO.
int16_t MoveValid(int16_t col, int16_t row);

// 1 when the side can still use its dice.
int16_t CanMove(int16_t player);
