// What the program does only in the browser's page: the Game menu's two page entries (the
// game as a file to download, a saved game from a file of the player's computer) and the
// game in progress kept in the page's storage as it goes, so that a reload or a closed tab
// resumes it; the browser's wishes for contrast and motion at a first visit. Elsewhere these
// do nothing.
#pragma once

#include "platform/platform.h"

// Before the settings are read: where they say nothing (a first visit), the board and the
// game's pace follow the browser's wishes, the high-contrast board for more contrast and Fast
// Game for less motion. What the player chose in the game is kept as ever.
void PageFirstStartDefaults();
// The command handler's first look: true when id was a page entry (and has been done).
bool PageFileCommand(HWND hwnd, WORD id);
// After each message of the main loop: keeps the game in progress when it has changed, and
// forgets it once the game is over.
void PageKeepGame();
// At start, in place of the first New Game: the game in progress of the last visit. False
// when there is none (or it cannot be read), and the program starts a new game as ever.
bool PageResumeGame(HWND hwnd);
