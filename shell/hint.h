// The Expert's hint for the person to move: the move it would play, marked on the board
// (where the stone comes from and where it goes), and the person's chance to win in the
// status line, e.g. "62 % ± 2 %". Nothing is played. The search runs off the window's
// thread and is picked up by a timer; a change of the position drops it, asked or shown.
#pragma once

#include <cstdint>
#include <vector>

#include "game/record.h"
#include "paint/paint.h"
#include "platform/types.h"

// The games played on for the chance: as many, of as many turns each, on dice seeded from
// the position, so that the same position always gets the same hint.
constexpr int kHintGames = 600;
constexpr int kHintTurns = 8;
uint32_t HintSeed(const GAME_DATA& g);

// Whether a hint can be asked now: a person to move, rolled, carrying nothing.
bool HintOffered();
// Game, Hint, or the H key: asks for a hint, or beeps when none can be asked.
void AskHint(HWND hwnd);
// The timer that picks the search's result up.
constexpr UINT_PTR kHintTimer = 0x5755;
void wmHINTTIMER(HWND hwnd);
// The marks of the hint shown, for UpdateMarks to add; a hint whose position has changed
// is dropped here, its line taken away.
void AddHintMarks(HWND hwnd, std::vector<MARKED_SQUARE>& marks);
// The line the hint shows (also while it is being looked for); nullptr without one.
const char* HintLine();
// A hint asked for and not yet found; a hint shown.
bool HintPending();
bool HintShown();
// A new start of the program: no hint.
void ResetHint();
