// What the drawing code reads of the program: the game the window shows, which the shell
// owns (the drawing only reads it), and how a show plays its sound.
#pragma once

#include <cstdint>

#include "game/record.h"

// The record drawn by the board, the dice and the panels; an empty record until set.
const GAME_DATA& ShownGame();
void SetShownGame(const GAME_DATA* game);

// Plays effect fx for a show; nothing until set.
void ShowSound(HWND hwnd, int16_t fx);
void SetShowSound(void (*play)(HWND, int16_t));
