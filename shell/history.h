// The window's game as it is played, step by step, for the history of games and the text
// record: the hooks are called where the window rolls, puts a stone down, passes, takes
// moves back, and where a game begins and ends.
#pragma once

#include <string>

#include "game/match.h"
#include "platform/types.h"

// A game begins on the window's match (a new game's sides chosen, a tournament's next game,
// a loaded position).
void HistoryStart(const MATCH& m);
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
// Opens a game code given on the command line: the last position of its game is shown and
// played on. False, with the code's message shown, when it cannot be read.
bool OpenGameCode(HWND hwnd, const char* code);
// "--replay CODE" on the command line opens that game; false for any other command line
// (a new game follows) and for a code that cannot be read (said in a box first).
bool OpenCommandLineGame(HWND hwnd, const char* cmdLine);
