// What the board marks for a person: where a carried stone may go (Options, Show Moves),
// and what the other side played in its last turn.
#pragma once

#include "platform/types.h"

// Shows the marks the game's state asks for now, taking away those it no longer asks for.
void UpdateMarks(HWND hwnd);
// A new start of the program: nothing marked.
void ResetMarks();
// Options, Show Moves: switched and written to the settings; the marks follow at once.
void ToggleShowMoves(HWND hwnd);

// The other side's turn (the computer's, or a side played from outside) as the person
// will find it: its moves stay marked, where each stone came from and went and where a
// captured stone was sent, and a line says what happened, until the person acts. Shown
// with Show Moves only, so that switched off the screen is the classic one.
void OtherSideStarts(HWND hwnd);
// A stone of `player` went from (scol, srow) to (dcol, drow); put is PutStone's result.
void OtherSideMoved(HWND hwnd, int16_t player, int16_t scol, int16_t srow, int16_t dcol, int16_t drow, int16_t put);
// The roll of `player` could not be used.
void OtherSideCouldNotMove(HWND hwnd, int16_t player);
// The person acts (a click or a key that rolls, lifts or puts down), a new game or a load,
// or the game is won: the last turn's marks and the line go.
void ClearLastTurn(HWND hwnd);
