// The window's game as it is played, step by step, for the history of games and the text
// record: the hooks are called where the window rolls, puts a stone down, passes, takes
// moves back, and where a game begins and ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/match.h"
#include "game/replay.h"
#include "platform/types.h"

// A game begins on the window's match (a new game's sides chosen, a tournament's next game,
// a loaded position).
void HistoryStart(const MATCH& m);
// A new start of the program: no game kept yet.
void ResetHistoryKeeping();
// The side to move has just rolled.
void HistoryRoll(const MATCH& m);
// The side to move has just put a stone down (the newest undo record is the move).
void HistoryMove(const MATCH& m);
// The turn is about to pass (a pass the rules did not make themselves is a step).
void HistoryPass(const MATCH& m);
// Moves were taken back: the steps go back to the position shown.
void HistoryTakeBack(const MATCH& m);
// The game was won with this score: it goes into the history.
void HistoryWon(HWND hwnd, long score);
// The game is left (New Game, Load, Exit): kept when a stone was moved in it. quiet: a
// history that cannot be written is not said (the program is closing).
void HistoryLeave(HWND hwnd, bool quiet = false);

// The game so far as a code, and as its text record (with its code); empty before a game.
std::string HistoryCode();
std::string HistoryRecordText();
// Game > "Export Record…": the text record into a file the player chooses.
void ExportRecord(HWND hwnd);
// Game > "Statistics…": a box with each player's games, wins and dice from the history.
void ShowStatistics(HWND hwnd);
// A game that goes on from a recorded one: its start and its first n steps are kept as
// played, no stone counted as moved in this window yet.
void HistoryContinue(const MATCH& start, const std::vector<PLAY>& plays, size_t n);
