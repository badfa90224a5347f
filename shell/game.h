// The one game the window shows, and the window's side of the rules: what a roll, a pass
// and a won game show and sound like, with the boxes in their order.
#pragma once

#include <cstdint>

#include "game/match.h"
#include "platform/types.h"

// The window's match; the drawing reads its record, the handlers play on it.
extern MATCH windowMatch;
extern GAME_DATA& save;

// The side to move rolls (the sound, the dice shaking): a double, or a roll it cannot use,
// shows "%s is unable to move!" and passes the turn. 1 when the side may move.
int16_t RollAndCheck(HWND hwnd);
// The roll just made is lost: the box says so and the turn passes.
void LoseRoll(HWND hwnd);
// Passes the turn, and starts the next side's: the dice handed over to a person now and
// then, a computer's turn posted.
void PassTurn(HWND hwnd);
// After a move of the side to move: its win ends the game, dice it cannot use pass the
// turn, else the dice are shown again.
void AfterMove(HWND hwnd);
// The side `player` has won: the score entered (unless enterScore is false: a game loaded
// finished), the sound, the show for a person's win, the boxes, and the next game.
void GameWon(HWND hwnd, int16_t player, bool enterScore = true);
// Asks first when warning is 1; a new game replaces the one shown, and the New Game box
// chooses its sides.
void NewGame(HWND hwnd, HINSTANCE hinst, int16_t warning);
