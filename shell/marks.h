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
